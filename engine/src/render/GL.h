#pragma once
// GL headers for the render module's sources; public headers stay GL-free.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
