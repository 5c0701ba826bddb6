// linecoder input-file output-file: encodes the data lines of a text file.
#include <iostream>
#include <string>
#include <vector>

#include "linecoder/encode_file.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return linecoder::RunLinecoder(arguments, std::cout);
}
