// veltrane-render: renders audio through a VST 3 plug-in from the command line.
#include "render_options.h"
#include "renderer.h"

#include <iostream>

// Turns the command line into an exit status: parse errors go to standard error with a hint, help
// goes to standard output before any rendering, and runRender's result is returned otherwise.
int main(int argc, char** argv)
{
    render::RenderOptions options;
    std::string error;
    if (!render::parseOptions(argc, argv, options, error))
    {
        std::cerr << "veltrane-render: " << error << "\n"
                  << "Try 'veltrane-render --help'.\n";
        return render::kExitUsage;
    }
    if (options.help)
    {
        std::cout << render::usageText();
        return render::kExitOk;
    }
    return render::runRender(options, std::cout, std::cerr);
}
