# Every target of ours gets the same warnings; CI turns them into errors.
function(nudgel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
  if(NUDGEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
