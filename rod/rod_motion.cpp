#include "rod/rod_motion.h"
