// Stand-in for a product tool: records how it was started, then "end".
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
  std::ofstream out("started.txt", std::ios::binary);
  out << "cwd=" << std::filesystem::current_path().string() << "\n";
  for (int i = 1; i < argc; ++i) out << "arg=" << argv[i] << "\n";
  out << "end\n";  // a caller that does not wait knows the report is whole
  return 7;
}
