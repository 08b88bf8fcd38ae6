# Writes the SHA-256 digest of LIBRARY into OUTPUT (one line). Run as:
# cmake -DLIBRARY=... -DOUTPUT=... -P digest_file.cmake
file(SHA256 "${LIBRARY}" digest)
file(WRITE "${OUTPUT}" "${digest}\n")
