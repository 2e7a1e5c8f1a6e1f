// A block of wrapped text (declared with the label it derives from).
#pragma once

#include "CLabelUI.h"
