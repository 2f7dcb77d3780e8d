# sorvane_require_program(<variable> <program> <what it does> <Debian package>): finds a program
# the build runs, or stops the configuration saying which package to install.
function(sorvane_require_program variable program purpose package)
  find_program(${variable} ${program})
  if(NOT ${variable})
    message(FATAL_ERROR "${program} was not found. It ${purpose}; "
                        "install the Debian package ${package}.")
  endif()
endfunction()
