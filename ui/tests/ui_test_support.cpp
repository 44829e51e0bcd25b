#include "ui/tests/ui_test_support.h"
