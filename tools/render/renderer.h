// The renderer: loads the plug-in through the offline host and runs the job a
// command line describes. Messages go to the two streams; the result is the
// program's exit status.
#pragma once

#include "render_options.h"

#include <ostream>

namespace render
{

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int runRender(const RenderOptions& options, std::ostream& out, std::ostream& err);

} // namespace render
