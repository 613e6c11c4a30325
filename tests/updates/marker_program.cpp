// A stand-in for a downloaded program: it adds one line, its own file name, to
// "started.txt" in the folder it was started in, so a test sees that it ran,
// where, and how often.

#include <cstdio>
#include <cstring>

int main(int argc, char **argv) {
  const char *name = argc > 0 ? argv[0] : "?";
  if (const char *slash = std::strrchr(name, '/')) name = slash + 1;
  std::FILE *f = std::fopen("started.txt", "a");
  if (!f) return 1;
  std::fprintf(f, "%s\n", name);
  return std::fclose(f) == 0 ? 0 : 1;
}
