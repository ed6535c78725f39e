// quorin-cnf: the configuration of QUORIN.CNF from the command line.
#include <iostream>

#include "app/cnf_tool.h"

int main(int argc, char** argv) {
    return quorin::cnf_run(argc, argv, std::cin, std::cout, std::cerr);
}
