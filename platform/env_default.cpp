/*
 * Builds one Env from the loaded settings on the first call and hands out that same object
 * afterwards.
 */
#include "platform/env.h"

namespace platform {

Env& Env::Default() {
  static std::unique_ptr<Env> env = Create(LoadSettings());
  return *env;
}

}  // namespace platform
