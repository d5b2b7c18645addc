# frostbud_warnings(target): the project's warning set, errors when FROSTBUD_WERROR is on.
function(frostbud_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor)
  if(FROSTBUD_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
