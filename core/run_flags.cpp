/*
 * Returns the one process-wide flags object, created on first use.
 */
#include "core/run_flags.h"

RunFlags& runFlags() {
  static RunFlags flags;
  return flags;
}
