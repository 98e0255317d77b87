// Common formatting: the shared pieces of every module's readable ("formatted") view.
//
// The service sends loosely typed JSON: numbers as numbers or numeric text, times as epoch
// seconds, epoch milliseconds or date text, rich text as HTML, people and options as objects or
// lists of objects. This folder holds what every module needs to show such records:
// - the records of a view (records.h, field_meta.h): Column, PageInfo, Result (a list),
//   DetailView (one record) and FieldMeta (a field of a dynamic form); boost::json::value_from
//   gives their JSON, with the keys the program prints;
// - the value helpers, pure functions of a decoded value (DecodeGeneric gives one from raw JSON
//   text; integers stay exact): String and Int read any value, FormatDateTime,
//   FormatDuration, FormatPlainText, FormatDisplayName, FormatJoin and FormatJoinMapField turn
//   times, durations, rich text, references and lists into short display text;
// - WriteTable, which prints a Result as a console table;
// - the machinery of the dynamic-form views (work orders, events), each step taking the module's
//   tables: reading and normalising field definitions (meta_set.h), choosing columns
//   (columns.h), finding the records and page numbers of a search answer (rows_page.h) and
//   turning records into rows by per-column value rules (form_view.h), with the value look-ups
//   (value_lookup.h), addresses (address.h) and requested field lists (field_list.h) they use.
//
// A module's formatter (dataformat/<module>/) builds on them: it keeps its knowledge in tables
// built once and only read (its built-in fields as FieldMeta, its default columns, the rule that
// formats each field with the helpers above), and its two entry points turn a decoded search
// answer into a Result (columns from the tables and the requested fields, one row per record of
// field to display text, the page numbers) and a decoded detail answer into a DetailView. The
// formatters do no IO and know no command-line flags: a module's commands print what they return
// with the module kit's WriteView, as a table (WriteTable) in the table format and as the record
// (value_from, output::Write) in the others.
#pragma once

#include "dataformat/common/address.h"
#include "dataformat/common/columns.h"
#include "dataformat/common/date_text.h"
#include "dataformat/common/date_time.h"
#include "dataformat/common/decode.h"
#include "dataformat/common/display_name.h"
#include "dataformat/common/duration.h"
#include "dataformat/common/field_list.h"
#include "dataformat/common/field_meta.h"
#include "dataformat/common/form_view.h"
#include "dataformat/common/join.h"
#include "dataformat/common/meta_set.h"
#include "dataformat/common/plain_text.h"
#include "dataformat/common/records.h"
#include "dataformat/common/rows_page.h"
#include "dataformat/common/value_int.h"
#include "dataformat/common/value_lookup.h"
#include "dataformat/common/value_text.h"
#include "dataformat/common/write_table.h"
