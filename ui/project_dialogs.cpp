#include "ui/project_dialogs.h"
