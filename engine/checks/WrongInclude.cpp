// Built only by the test engine.WrongIncludeFails, against the base module alone: base
// sits below render, so this include must not be found.
#include "engine/render/Renderer.h"
