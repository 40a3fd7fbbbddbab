// Compiles the platform checks into the library, so that a target with other
// arithmetic fails to build rather than sounding wrong.
#include "qmsp_platform.h"
