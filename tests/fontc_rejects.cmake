# Checks that the font compiler refuses glyph art with a glyph of the wrong width, a
# missing row or a missing glyph, and names the glyph. Run by ctest with
# -DFONTC=<compiler> -DART=<gfx/font.txt> -DWORK=<scratch directory>.
file(READ ${ART} art)

function(expect_rejection name edited expected)
  set(path ${WORK}/${name}.txt)
  file(WRITE ${path} "${edited}")
  execute_process(COMMAND ${FONTC} ${path} ${WORK}/${name}.cpp
                  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(rc EQUAL 0)
    message(FATAL_ERROR "${name}: the font compiler accepted broken art")
  endif()
  string(FIND "${err}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: expected \"${expected}\" in the message, got: ${err}")
  endif()
endfunction()

# The first row of 'A' (6 pixels) one pixel short.
string(REGEX REPLACE "\n0x41([^\n]*)\n([.+*#]+)[.+*#]\n" "\n0x41\\1\n\\2\n" narrow "${art}")
expect_rejection(narrow "${narrow}" "glyph 0x41 row 0 is 5 pixels wide, the font needs 6")

# 'B' with only 9 rows: its last row removed.
string(REGEX REPLACE "\n0x42([^\n]*)\n(([.+*#]+\n)+)[.+*#]+\n\n0x43" "\n0x42\\1\n\\2\n0x43" short_glyph "${art}")
expect_rejection(short "${short_glyph}" "glyph 0x42 has 9 rows, the font needs 10")

# No glyph for 0xFF.
string(REGEX REPLACE "\n0xFF[^\n]*\n.*$" "\n" missing "${art}")
expect_rejection(missing "${missing}" "glyph 0xFF is missing")
