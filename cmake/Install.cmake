# The library, its headers and the package that a host finds with find_package(kq5sdk).

include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/kq5sdk)

install(TARGETS kq5sdk EXPORT kq5sdkTargets INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY sdk/include/kq5 TYPE INCLUDE FILES_MATCHING PATTERN "*.h")
install(DIRECTORY recognition/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kq5/recognition
    FILES_MATCHING PATTERN "*.h")
install(EXPORT kq5sdkTargets NAMESPACE kq5sdk:: DESTINATION ${package_dir})

configure_package_config_file(cmake/kq5sdkConfig.cmake.in kq5sdkConfig.cmake
    INSTALL_DESTINATION ${package_dir} PATH_VARS CMAKE_INSTALL_INCLUDEDIR)
write_basic_package_version_file(kq5sdkConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/kq5sdkConfig.cmake ${PROJECT_BINARY_DIR}/kq5sdkConfigVersion.cmake
    DESTINATION ${package_dir})
