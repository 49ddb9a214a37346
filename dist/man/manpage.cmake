# Writes a manual page from its template with @PROJECT_VERSION@ filled in.
# cmake -DIN=... -DOUT=... -DPROJECT_VERSION=... -P manpage.cmake
configure_file(${IN} ${OUT} @ONLY)
