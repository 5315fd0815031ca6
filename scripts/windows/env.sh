# Settings shared by the Windows scripts (sourced).
: "${QELVANO_MINGW_PREFIX:=/opt/qelvano-mingw}"
export QELVANO_MINGW_PREFIX
