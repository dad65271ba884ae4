# Build settings: endpoint hosts, web links, cipher material and development
# switches live here, in one configured header (src/core/BuildSettings.h).
# Override any of them with -D<NAME>=... at configure time.

# ---- Server client: the four endpoint host names. The client speaks https
# only (requests go to https:// + host + "/api/" + action + "/"); development
# builds may point a run elsewhere with --server and --ca-cert, production
# builds refuse both.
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

# ---- Shared constants: web links, contact-form cipher, development switches
# (the scene controller's switches, the developer login). Production builds
# force every development switch off and carry no developer login.
set(TESSERA_WEB "https://tessera-ticket.jp" CACHE STRING "Base of the service's web pages")
set(TESSERA_LINK_LOGIN_NOTICE_HERE "${TESSERA_WEB}/support/login/" CACHE STRING "Support page for login trouble")
set(TESSERA_LINK_TELL_AUTH_CONTACT "${TESSERA_WEB}/support/tel-auth/" CACHE STRING "Support page for phone-number verification")
set(TESSERA_LINK_PHONE_AUTH_CONTACT_ANDROID "${TESSERA_WEB}/faq/phone-auth-android/" CACHE STRING "Phone-authentication FAQ (Android)")
set(TESSERA_LINK_PHONE_AUTH_CONTACT_OTHER "${TESSERA_WEB}/faq/phone-auth/" CACHE STRING "Phone-authentication FAQ (other platforms)")
set(TESSERA_LINK_RESALE_GUIDE_PERIOD "${TESSERA_WEB}/guide/resale/" CACHE STRING "Resale guide (resale period)")
set(TESSERA_LINK_RESALE_GUIDE_ANNOUNCE "${TESSERA_WEB}/guide/resale-confirm/" CACHE STRING "Resale guide (announcement)")
set(TESSERA_LINK_TOP_NO_TICKET_0 "${TESSERA_WEB}/guide/first/" CACHE STRING "Empty ticket list help page 0")
set(TESSERA_LINK_TOP_NO_TICKET_1 "${TESSERA_WEB}/guide/receive/" CACHE STRING "Empty ticket list help page 1")
set(TESSERA_LINK_TOP_NO_TICKET_2 "${TESSERA_WEB}/" CACHE STRING "Empty ticket list link 2: the service home page")
set(TESSERA_LINK_ERROR_LOG_FAQ "${TESSERA_WEB}/faq/error-report/" CACHE STRING "Error report FAQ")
set(TESSERA_LINK_CUSTOMER_AGREEMENT_0 "${TESSERA_WEB}/terms/customer-data/" CACHE STRING "Customer-data agreement page 0")
set(TESSERA_LINK_CUSTOMER_AGREEMENT_1 "${TESSERA_WEB}/terms/privacy/" CACHE STRING "Customer-data agreement page 1")
set(TESSERA_LINK_CUSTOMER_AGREEMENT_2 "${TESSERA_WEB}/terms/personal-information/" CACHE STRING "Customer-data agreement page 2")
set(TESSERA_LINK_CUSTOMER_AGREEMENT_3 "${TESSERA_WEB}/faq/customer-data/" CACHE STRING "Customer-data agreement page 3")
set(TESSERA_LINK_STORE_ANDROID "https://play.google.com/store/apps/details?id=jp.tessera.ticket" CACHE STRING "Store page")
set(TESSERA_LINK_MENU_FAQ "${TESSERA_WEB}/faq/" CACHE STRING "Menu: FAQ")
set(TESSERA_LINK_MENU_PURCHASE "${TESSERA_WEB}/" CACHE STRING "Menu: ticket purchase site")
set(TESSERA_LINK_MENU_APP_GUIDE "${TESSERA_WEB}/guide/app/" CACHE STRING "Menu: application guide")
set(TESSERA_LINK_MENU_TERMS
  "${TESSERA_WEB}/terms/service/;${TESSERA_WEB}/terms/ticket/;${TESSERA_WEB}/terms/resale/;${TESSERA_WEB}/terms/privacy/;${TESSERA_WEB}/terms/personal-information/;${TESSERA_WEB}/terms/commerce/"
  CACHE STRING "Menu: the six terms pages, in menu order")
set(TESSERA_LINK_CONTACT_FORM_0 "${TESSERA_WEB}/terms/contact/" CACHE STRING "Contact-form agreement page 0")
set(TESSERA_LINK_CONTACT_FORM_1 "${TESSERA_WEB}/terms/privacy/" CACHE STRING "Contact-form agreement page 1")
set(TESSERA_LINK_CONTACT_FORM_2 "${TESSERA_WEB}/faq/" CACHE STRING "Contact-form agreement page 2")
set(TESSERA_RESALE_DOMAIN_PRODUCTION "https://resale.tessera-ticket.jp/" CACHE STRING "Resale site, production")
set(TESSERA_RESALE_DOMAIN_STAGING "https://stg-resale.tessera-ticket.jp/" CACHE STRING "Resale site, staging")
set(TESSERA_RESALE_DOMAIN_DEVELOPMENT "https://dev-resale.tessera-ticket.jp/" CACHE STRING "Resale site, development")
set(TESSERA_RESALE_DOMAIN_TEST "https://test-resale.tessera-ticket.jp/" CACHE STRING "Resale site, test")
set(TESSERA_APPLINK_HOST_DEVELOPMENT "dev-app.tessera-ticket.jp" CACHE STRING "App-link host, development")
set(TESSERA_APPLINK_HOST_STAGING "stg-app.tessera-ticket.jp" CACHE STRING "App-link host, staging")
set(TESSERA_APPLINK_HOST_PRODUCTION "app.tessera-ticket.jp" CACHE STRING "App-link host, production")
# Contact-form cipher (32-character key, 16-character IV): one pair for the
# production endpoint, one for every other endpoint. The production pair is a
# deployment secret: pass it at configure time, never commit it.
set(TESSERA_CONTACT_AES_KEY_PRODUCTION "" CACHE STRING "Contact-form AES key, production")
set(TESSERA_CONTACT_AES_IV_PRODUCTION "" CACHE STRING "Contact-form AES IV, production")
set(TESSERA_CONTACT_AES_KEY_OTHER "DevContactFormKey-0123456789abcd" CACHE STRING "Contact-form AES key, other endpoints")
set(TESSERA_CONTACT_AES_IV_OTHER "DevContactFormIV" CACHE STRING "Contact-form AES IV, other endpoints")
# Development switches (development builds only).
option(TESSERA_USE_PERSONAL_PHONE_NUM_DEBUG "Store the developer login at start" OFF)
option(TESSERA_USE_SCREEN_DEBUG_LOG "Show the on-screen debug log" OFF)
option(TESSERA_SCREEN_CAPTURE "Never switch capture protection on" OFF)
option(TESSERA_ALLOW_CHEAT_TIME "Allow a device clock that differs from the server's" OFF)
option(TESSERA_SMS_RETRIEVER_STATUS_SET_TIMEOUT "Simulate an SMS retriever time-out" OFF)
option(TESSERA_CUSTOMER_DAT_UPDATE_INTERVAL_7DAYS "Customer data renewal after 7 days instead of 6 months" OFF)
option(TESSERA_CUSTOMER_DAT_SAVE_7MONTHS_AGO "Record customer-data saves 7 months in the past" OFF)
set(TESSERA_DEV_LOGIN_PHONE "" CACHE STRING "Developer login: phone number")
set(TESSERA_DEV_LOGIN_SESSION_ID "" CACHE STRING "Developer login: session id")
set(TESSERA_DEV_LOGIN_AID "" CACHE STRING "Developer login: aid")
foreach(_switch USE_PERSONAL_PHONE_NUM_DEBUG USE_SCREEN_DEBUG_LOG SCREEN_CAPTURE ALLOW_CHEAT_TIME
                SMS_RETRIEVER_STATUS_SET_TIMEOUT CUSTOMER_DAT_UPDATE_INTERVAL_7DAYS CUSTOMER_DAT_SAVE_7MONTHS_AGO)
  if(TESSERA_PRODUCTION OR NOT TESSERA_${_switch})
    set(TESSERA_${_switch}_VALUE 0)
  else()
    set(TESSERA_${_switch}_VALUE 1)
  endif()
endforeach()
if(TESSERA_PRODUCTION)
  set(TESSERA_DEV_LOGIN_PHONE_VALUE "")
  set(TESSERA_DEV_LOGIN_SESSION_ID_VALUE "")
  set(TESSERA_DEV_LOGIN_AID_VALUE "")
  if(TESSERA_CONTACT_AES_KEY_PRODUCTION STREQUAL "" OR TESSERA_CONTACT_AES_IV_PRODUCTION STREQUAL "")
    message(WARNING "Production build without TESSERA_CONTACT_AES_KEY_PRODUCTION/_IV_PRODUCTION: the contact form link will not work")
  endif()
else()
  set(TESSERA_DEV_LOGIN_PHONE_VALUE "${TESSERA_DEV_LOGIN_PHONE}")
  set(TESSERA_DEV_LOGIN_SESSION_ID_VALUE "${TESSERA_DEV_LOGIN_SESSION_ID}")
  set(TESSERA_DEV_LOGIN_AID_VALUE "${TESSERA_DEV_LOGIN_AID}")
endif()
list(TRANSFORM TESSERA_LINK_MENU_TERMS PREPEND "\"" OUTPUT_VARIABLE _terms)
list(TRANSFORM _terms APPEND "\"")
string(JOIN ", " TESSERA_LINK_MENU_TERMS_INIT ${_terms})

# State store: the two character shifts of the key file (key and salt fields).
# Neither may turn a UUID character into ',' or into a UTF-16 surrogate; the
# store checks this at compile time.
set(TESSERA_KEYFILE_SHIFT_A "1234" CACHE STRING "Key-file shift of the key field")
set(TESSERA_KEYFILE_SHIFT_B "4321" CACHE STRING "Key-file shift of the salt field")

# Entry screen: the date pattern the gate staff's approval code is built
# from (today's local date), and the schemes besides https that the external
# application link may open.
set(TESSERA_FELLOW_APPROVAL_PATTERN "MMdd" CACHE STRING "Date pattern of the fellow-approval code")
set(TESSERA_EXTERNAL_APP_SCHEMES "tessera-artist" CACHE STRING "Schemes of the external applications (;-list)")
list(TRANSFORM TESSERA_EXTERNAL_APP_SCHEMES PREPEND "\"" OUTPUT_VARIABLE _schemes)
list(TRANSFORM _schemes APPEND "\"")
string(JOIN ", " TESSERA_EXTERNAL_APP_SCHEMES_INIT ${_schemes})

# Server client: the largest answer body read (bigger ones are aborted and
# count as no answer) and the most elements one list of an answer may hold.
set(TESSERA_MAX_ANSWER_BYTES "8388608" CACHE STRING "Largest answer body the client reads, in bytes")
set(TESSERA_MAX_LIST_ELEMENTS "10000" CACHE STRING "Most elements read from one list of an answer")

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in
               ${CMAKE_BINARY_DIR}/generated/BuildSettings.h @ONLY)
