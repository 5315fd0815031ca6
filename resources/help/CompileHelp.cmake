# cmake -DHHC=<chmcmd or hhc.exe> -DSOURCE=<help folder> -DWORK=<scratch folder> -DOUTPUT=<.chm> -P CompileHelp.cmake
# Compiles the help page into the Windows help file. hhc reports success with exit code 1,
# so the result is judged by the file it leaves.
file(REMOVE_RECURSE ${WORK})
file(COPY ${SOURCE}/ DESTINATION ${WORK} PATTERN "*.cmake" EXCLUDE)
execute_process(COMMAND ${HHC} help.hhp WORKING_DIRECTORY ${WORK})
get_filename_component(name ${OUTPUT} NAME)
if(NOT EXISTS ${WORK}/${name})
  message(FATAL_ERROR "The help compiler did not produce ${name}")
endif()
file(COPY_FILE ${WORK}/${name} ${OUTPUT})
