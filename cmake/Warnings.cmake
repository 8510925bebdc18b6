# Every target of ours is built with the same strict warnings, so none of them is set directory-wide.
function(nuruka_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()
