# Puts the browser build's site together (run by cmake/web.cmake with -P): the page, the
# program, the speaker's worklet and module, the manifest and the icons into SITE, afresh,
# and the service worker (sw.js) with the list of those files and a version that is a digest
# of their contents, so that a new build is a new version and the same build the same one.
#   cmake -DSITE=... -DPAGE=src/hosts/web -DBUILD=build-web -DICONS=... -P web_site.cmake
file(REMOVE_RECURSE "${SITE}")
file(MAKE_DIRECTORY "${SITE}")
file(COPY "${PAGE}/index.html" "${PAGE}/manifest.webmanifest" "${PAGE}/speaker-worklet.js"
          "${BUILD}/mukha.js" "${BUILD}/mukha.wasm" "${BUILD}/speaker.wasm"
     DESTINATION "${SITE}")
file(COPY "${ICONS}/" DESTINATION "${SITE}/icons")

file(GLOB_RECURSE files RELATIVE "${SITE}" "${SITE}/*")
list(SORT files)
set(digests "")
set(names "")
foreach(name IN LISTS files)
  file(SHA256 "${SITE}/${name}" digest)
  string(APPEND digests "${name} ${digest}\n")
  string(APPEND names "'${name}', ")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 MUKHA_SITE_VERSION)
string(REGEX REPLACE ", $" "" MUKHA_SITE_FILES "${names}")
configure_file("${PAGE}/sw.js.in" "${SITE}/sw.js" @ONLY)
