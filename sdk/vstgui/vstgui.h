// The view layer in one include: #include "vstgui/vstgui.h" (the folder above vstgui/ is
// on the include path of everything that links the vstgui library). Every class lives in
// namespace VSTGUI; the VST 3 editor bridge is "vstgui/vstguieditor.h".
#pragma once

#include "vstgui/bundleresources.h"
#include "vstgui/cairodrawcontext.h"
#include "vstgui/canimknob.h"
#include "vstgui/cbitmap.h"
#include "vstgui/cbuttons.h"
#include "vstgui/cbuttonstate.h"
#include "vstgui/ccolor.h"
#include "vstgui/ccontrol.h"
#include "vstgui/cdrawcontext.h"
#include "vstgui/cfileselector.h"
#include "vstgui/cfont.h"
#include "vstgui/cframe.h"
#include "vstgui/coptionmenu.h"
#include "vstgui/cparamdisplay.h"
#include "vstgui/cpoint.h"
#include "vstgui/crect.h"
#include "vstgui/cresourcedescription.h"
#include "vstgui/cslider.h"
#include "vstgui/csplashscreen.h"
#include "vstgui/cswitch.h"
#include "vstgui/cview.h"
#include "vstgui/cviewattributes.h"
#include "vstgui/cviewcontainer.h"
#include "vstgui/cvstguitimer.h"
