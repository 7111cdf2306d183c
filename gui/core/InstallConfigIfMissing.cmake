# SPDX-License-Identifier: MIT
# cmake -DSOURCE=<template> -DTARGET=<file> -P InstallConfigIfMissing.cmake
# Copies the template with CR LF line ends unless TARGET already exists.
if(EXISTS "${TARGET}")
  return()
endif()
file(READ "${SOURCE}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
get_filename_component(folder "${TARGET}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
# A partly written file must not look like a user's file on the next build.
file(WRITE "${TARGET}.part" "${text}")
file(RENAME "${TARGET}.part" "${TARGET}")
