// ingot_content SOURCE DESTINATION: the build's content step (see content_pipeline.h).
// ingot_content --guid PROJECT_PATH: prints the GUID a file without a .meta file gets.
#include <cstdio>
#include <string>

#include "engine/assets/guid.h"
#include "tools/content/content_pipeline.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--guid") {
    std::printf("%s\n", engine::DeriveGuid(argv[2]).c_str());
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: ingot_content SOURCE_CONTENT DESTINATION\n       ingot_content --guid PROJECT_PATH\n");
    return 2;
  }
  const tools::ContentResult r = tools::SyncContent(argv[1], argv[2]);
  for (const std::string& e : r.errors) std::fprintf(stderr, "content error: %s\n", e.c_str());
  if (r.copied || r.removed || r.rendered)
    std::printf("content: %d copied, %d removed, %d sounds rendered, %d assets\n", r.copied, r.removed, r.rendered,
                r.assets);
  return r.errors.empty() ? 0 : 1;
}
