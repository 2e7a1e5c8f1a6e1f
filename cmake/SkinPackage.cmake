# Packs the sixteen skin files into one ZIP archive (entries at the archive root, deflated,
# in the order below), for the program's resource and for the host tests alike.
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
  uninstall.png)
set(SKIN_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../skin)
get_filename_component(SKIN_SOURCE_DIR ${SKIN_SOURCE_DIR} ABSOLUTE)

# add_skin_package(TARGET OUTPUT): a target that writes the archive to the file OUTPUT.
function(add_skin_package target output)
  list(TRANSFORM SKIN_PACKAGE_FILES PREPEND ${SKIN_SOURCE_DIR}/ OUTPUT_VARIABLE inputs)
  add_custom_command(OUTPUT ${output}
    # tar appends to nothing, but a stale archive must not survive a failed run.
    COMMAND ${CMAKE_COMMAND} -E rm -f ${output}
    COMMAND ${CMAKE_COMMAND} -E tar cf ${output} --format=zip ${SKIN_PACKAGE_FILES}
    WORKING_DIRECTORY ${SKIN_SOURCE_DIR}
    DEPENDS ${inputs}
    COMMENT "Packing the skin into ${output}"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${output})
  set_property(TARGET ${target} PROPERTY SKIN_ZIP ${output})
endfunction()
