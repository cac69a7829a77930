# Writes the page's service worker from its template (cmake -P, with PAGE_DIR
# and TEMPLATE): every file of the page folder, its licenses aside, which a
# visit keeps for playing offline, and a version made of their bytes.
file(GLOB_RECURSE files RELATIVE "${PAGE_DIR}" "${PAGE_DIR}/*")
list(REMOVE_ITEM files service-worker.js)
list(FILTER files EXCLUDE REGEX "^licenses/")
list(SORT files)
# The folder itself is how a visit names its page.
set(listed "\"./\"")
set(digests "")
foreach(file ${files})
  file(SHA256 "${PAGE_DIR}/${file}" digest)
  string(APPEND digests "${file} ${digest}\n")
  string(APPEND listed ", \"${file}\"")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 version)
file(READ "${TEMPLATE}" worker)
string(REPLACE "@PAGE_VERSION@" "${version}" worker "${worker}")
string(REPLACE "/* @PAGE_FILES@ */" "${listed}" worker "${worker}")
file(WRITE "${PAGE_DIR}/service-worker.js.new" "${worker}")
file(RENAME "${PAGE_DIR}/service-worker.js.new" "${PAGE_DIR}/service-worker.js")
