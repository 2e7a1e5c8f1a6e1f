# Packs the skin into one ZIP archive (entries at the archive root, deflated, in the order below),
# for the program's resource and for the host tests alike: the sixteen files of the skin, then
# each image at twice its size for screens above 100 % ("name@2x.png", drawn by tools/skin-art).
set(SKIN_PACKAGE_FILES
  CouponWindow.xml
  Font.xml
  MainFrameWindow.xml
  SystemWindow.xml
  WelcomeWindow.xml
  close.png
  close_btn.png
  coupon_mh.png
  coupon_time.png
  couponbk.png
  giveup.png
  progress_bottom.png
  progress_top.png
  uninst_finish.png
  uninst_ok.png
  uninstall.png
  close@2x.png
  close_btn@2x.png
  coupon_mh@2x.png
  coupon_time@2x.png
  couponbk@2x.png
  giveup@2x.png
  progress_bottom@2x.png
  progress_top@2x.png
  uninst_finish@2x.png
  uninst_ok@2x.png
  uninstall@2x.png)
set(SKIN_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../skin)
get_filename_component(SKIN_SOURCE_DIR ${SKIN_SOURCE_DIR} ABSOLUTE)

find_package(Python3 REQUIRED COMPONENTS Interpreter)

# Every entry of the archive carries one date, so that two builds of one commit give the same
# bytes: SOURCE_DATE_EPOCH when the environment sets it, else the date of the commit checked out,
# else 0 (the packer raises it to the earliest date a ZIP entry can hold).
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(SKIN_PACKAGE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git log -1 --format=%ct
                  WORKING_DIRECTORY ${SKIN_SOURCE_DIR}
                  OUTPUT_VARIABLE SKIN_PACKAGE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE git_result ERROR_QUIET)
  if(NOT git_result EQUAL 0)
    set(SKIN_PACKAGE_EPOCH 0)
  endif()
endif()
if(NOT SKIN_PACKAGE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH must be seconds since 1970, not \"${SKIN_PACKAGE_EPOCH}\"")
endif()
# Rewritten only when the date changes, so that a new date packs the archive again.
set(SKIN_PACKAGE_EPOCH_FILE ${CMAKE_BINARY_DIR}/generated/skin-package-epoch.txt)
file(CONFIGURE OUTPUT ${SKIN_PACKAGE_EPOCH_FILE} CONTENT "${SKIN_PACKAGE_EPOCH}\n")

# add_skin_package(TARGET OUTPUT): a target that writes the archive to the file OUTPUT.
function(add_skin_package target output)
  list(TRANSFORM SKIN_PACKAGE_FILES PREPEND ${SKIN_SOURCE_DIR}/ OUTPUT_VARIABLE inputs)
  add_custom_command(OUTPUT ${output}
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/pack-skin.py
            ${SKIN_PACKAGE_EPOCH} ${output} ${SKIN_SOURCE_DIR} ${SKIN_PACKAGE_FILES}
    DEPENDS ${inputs} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/pack-skin.py ${SKIN_PACKAGE_EPOCH_FILE}
    COMMENT "Packing the skin into ${output}"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${output})
  set_property(TARGET ${target} PROPERTY SKIN_ZIP ${output})
endfunction()
