#include "ui/clamper_dialog.h"
