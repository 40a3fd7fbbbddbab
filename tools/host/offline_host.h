// The offline host in one include: load a bundle, create an instance, process.
#pragma once

#include "audio_buffers.h"
#include "component_handler.h"
#include "connection_proxy.h"
#include "event_list.h"
#include "host_application.h"
#include "parameter_changes.h"
#include "plugin_instance.h"
#include "plugin_module.h"
#include "state_streams.h"
#include "text_conversion.h"
