# Writes a header that defines NAME as the SHA-256 digest of FILE:
#   cmake -DFILE=... -DHEADER=... -DNAME=... -P digest_header.cmake
file(SHA256 "${FILE}" digest)
file(WRITE "${HEADER}.new" "#define ${NAME} \"${digest}\"\n")
file(COPY_FILE "${HEADER}.new" "${HEADER}" ONLY_IF_DIFFERENT)
file(REMOVE "${HEADER}.new")
