# Writes the manual page of tarvandctl from what `tarvandctl help` prints, so
# that the page lists exactly the subcommands of the program it goes with.
#   cmake -DCTL=path/to/tarvandctl -DVERSION=x.y -DDATE=yyyy-mm-dd -DOUT=tarvandctl.1 -P manpage.cmake
execute_process(COMMAND ${CTL} help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${CTL} help failed (${status})")
endif()

# Text for roff: backslashes doubled, hyphens as minus signs (options are
# typed with them), a leading dot or quote kept from reading as a request.
function(roff out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Semicolons and brackets would split or glue CMake list items: they travel
# as placeholders until the page is written.
string(REPLACE ";" "@SEMICOLON@" help "${help}")
string(REPLACE "[" "@OPEN@" help "${help}")
string(REPLACE "]" "@CLOSE@" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(commands "")
set(count 0)
foreach(line IN LISTS lines)
  # "  usage   what it does": the description follows two spaces or more.
  if(line MATCHES "^  ([^ ].*)$")
    set(entry "${CMAKE_MATCH_1}")
    if(entry MATCHES "^(.*[^ ])  +([^ ].*)$")
      set(usage "${CMAKE_MATCH_1}")
      set(what "${CMAKE_MATCH_2}")
    else()
      set(usage "${entry}")
      set(what "")
    endif()
    roff(usage "${usage}")
    roff(what "${what}")
    string(APPEND commands ".TP\n.B ${usage}\n")
    if(what STREQUAL "")
      string(APPEND commands "\\&\n")
    else()
      string(APPEND commands "${what}\n")
    endif()
    math(EXPR count "${count} + 1")
  endif()
endforeach()
string(REPLACE "@SEMICOLON@" ";" commands "${commands}")
string(REPLACE "@OPEN@" "[" commands "${commands}")
string(REPLACE "@CLOSE@" "]" commands "${commands}")
if(count EQUAL 0)
  message(FATAL_ERROR "${CTL} help listed no command")
endif()

file(WRITE ${OUT} ".TH TARVANDCTL 1 \"${DATE}\" \"Tarvand ${VERSION}\" \"User Commands\"
.SH NAME
tarvandctl \\- the Tarvand cheque engine on the command line
.SH SYNOPSIS
.B tarvandctl
.I COMMAND
.RI [ ARGS ...]
.SH DESCRIPTION
.B tarvandctl
is the engine of Tarvand, the Persian cheque-printing program, without windows:
amounts and dates in words, the Solar calendar, cheques and forms composed to
PDF or PNG, register exports, template packages, import of older Access
registers, backup and restore, and signed downloads.
Its commands print plain text or write files.
.PP
A database is a file path or a PostgreSQL address
.RI ( postgresql://user@host:port/name ).
When a command takes
.B \\-\\-db
and none is given, the server named in the working folder's
.I Config.ini
is used.
.SH COMMANDS
${commands}.SH EXIT STATUS
0 when the command did what it was asked; 1 when an answer is no (a date the
check refuses, an amount without words); 2 and one line on standard error for
bad input or a failure.
.SH ENVIRONMENT
.TP
.B TARVAND_HOME
the working folder, against which relative names
.RI ( Config.ini ,
.IR Date/Cheek.mdb ,
.IR Rep/ )
resolve.
.TP
.B TARVAND_INSTALL_INI
the installation's settings file in place of the installed one.
.TP
.B TARVAND_KEY_FILE
the per-user key that protects stored secrets.
.SH FILES
.TP
.I ~/.local/share/Tarvand/
the working folder of an installed program
.RB ( \"tarvandctl home\"
prints it).
.TP
.I /etc/tarvand/Install.ini
settings fixed at installation: service hosts, the package password, the
public key of signed downloads.
.TP
.I /usr/share/tarvand/
the shipped files a new working folder is seeded from.
.SH SEE ALSO
.BR tarvand (1)
is the desktop program;
.B tarvandctl help
lists the commands above.
")
