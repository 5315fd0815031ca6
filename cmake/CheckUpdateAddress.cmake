# The update information file is only ever fetched over HTTPS: over plain HTTP anyone on the
# way could replace it together with the SHA-256 it publishes for the setup program. A build
# with any other address stops here. Included by src/update; also runs on its own, for the
# tests: cmake -DQELVANO_UPDATE_INFO_URL=<address> -P cmake/CheckUpdateAddress.cmake
if(NOT QELVANO_UPDATE_INFO_URL STREQUAL "" AND NOT QELVANO_UPDATE_INFO_URL MATCHES "^[Hh][Tt][Tt][Pp][Ss]://[^/?#]+")
  message(FATAL_ERROR "QELVANO_UPDATE_INFO_URL must be an https:// address (or empty to build without "
                      "the update check), not \"${QELVANO_UPDATE_INFO_URL}\"")
endif()
