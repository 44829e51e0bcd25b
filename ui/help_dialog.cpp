#include "ui/help_dialog.h"
