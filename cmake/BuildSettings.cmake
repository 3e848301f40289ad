# Build-time settings: the links' addresses and host names. Neutral defaults
# under the reserved .example domain; override with -D on the cmake line.
set(ZALVIMO_HOMEPAGE_URL "https://merowind.example/" CACHE STRING "Tax advisor's homepage (link 1000 text and target, banner default address)")
set(ZALVIMO_PARTNER_HOST "Vergleich.example" CACHE STRING "Partner site host name as shown (link 1001 text)")
set(ZALVIMO_PARTNER_URL "https://vergleich.example/" CACHE STRING "Partner site homepage (link 1001 target)")
set(ZALVIMO_MAKER_HOST "tennvik.example" CACHE STRING "Maker's host name (link 2001 text)")
set(ZALVIMO_MAKER_URL "https://tennvik.example/" CACHE STRING "Maker's homepage (link 2001 target)")
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/build_settings.h.in ${CMAKE_CURRENT_BINARY_DIR}/generated/build_settings.h @ONLY)
