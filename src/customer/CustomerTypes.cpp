/*
 * Forwards customer type registration to RegisterUiTypes, adding no types itself.
 */
#include "customer/CustomerTypes.h"

#include "ui/UiTypes.h"

void RegisterCustomerTypes() { RegisterUiTypes(); }
