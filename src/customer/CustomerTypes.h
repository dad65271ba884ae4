#pragma once
// Makes the customer-data layouts loadable: the shared widgets they use.
// Idempotent.
void RegisterCustomerTypes();
