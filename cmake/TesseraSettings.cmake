# Build settings: endpoint hosts, web links, cipher material and development
# switches live here, in one configured header (src/core/BuildSettings.h).
# Override any of them with -D<NAME>=... at configure time.

set(TESSERA_HOST_PRODUCTION "api.tessera-ticket.jp" CACHE STRING "Production API host")
set(TESSERA_HOST_STAGING "stg-api.tessera-ticket.jp" CACHE STRING "Staging API host")
set(TESSERA_HOST_DEVELOPMENT "dev-api.tessera-ticket.jp" CACHE STRING "Development API host")
set(TESSERA_HOST_TEST "test-api.tessera-ticket.jp" CACHE STRING "Test API host")
set(TESSERA_ENDPOINT "development" CACHE STRING "Endpoint in force: production, staging, development or test")

if(TESSERA_PRODUCTION)
  set(TESSERA_ENDPOINT "production" CACHE STRING "" FORCE)
  set(TESSERA_DEV_OPTIONS 0)
else()
  set(TESSERA_DEV_OPTIONS 1)
endif()

# State store: the two character shifts of the key file (key and salt fields).
# Neither may turn a UUID character into ',' or into a UTF-16 surrogate; the
# store checks this at compile time.
set(TESSERA_KEYFILE_SHIFT_A "1234" CACHE STRING "Key-file shift of the key field")
set(TESSERA_KEYFILE_SHIFT_B "4321" CACHE STRING "Key-file shift of the salt field")

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in
               ${CMAKE_BINARY_DIR}/generated/BuildSettings.h @ONLY)
