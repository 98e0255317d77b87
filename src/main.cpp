#include "cmd/root/execute.h"

int main(int argc, char** argv) { return qor::cmd::root::Main(argc, argv); }
