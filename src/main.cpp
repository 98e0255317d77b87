/*
 * Hands the command line unchanged to the root command's entry point.
 */
#include "cmd/root/execute.h"

int main(int argc, char** argv) {
  qor::cmd::root::Main(argc, argv);
}
