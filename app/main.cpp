#include "engine/core/log.h"

int main() {
  engine::Log::Info("school: nothing here yet");
  return 0;
}
