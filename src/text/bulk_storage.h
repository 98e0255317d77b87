#pragma once

#include <boost/json/storage_ptr.hpp>

namespace qor::text {

// Storage for documents that live and go together and may grow large, such as the formatted
// rows of a long list. Like boost::json::monotonic_resource it frees nothing until the last
// document using it goes, but past its first few hundred kilobytes it takes memory from the
// system in 2 MiB blocks aligned for transparent huge pages and asks for them: on systems where
// every first touch of a 4 KiB page is costly, a block then costs one page fault instead of 512.
// Where huge pages are off, each block is faulted in whole by one call instead.
boost::json::storage_ptr MakeBulkStorage();

}  // namespace qor::text
