# The fuzz targets: for each, its engine sources (relative to engine/) besides base
# and math, the pkg-config modules it links and any further include folders (relative
# to engine/ too). Read by the fuzz build and by the
# test registration in Fuzz.cmake.
set(VELMORA_FUZZ_TARGETS armature_reader)
set(VELMORA_FUZZ_armature_reader_SOURCES src/anim/ArmatureData.cpp)
set(VELMORA_FUZZ_armature_reader_PKG "")
list(APPEND VELMORA_FUZZ_TARGETS plist_reader)
set(VELMORA_FUZZ_plist_reader_SOURCES src/render/Plist.cpp src/platform/FileUtils.cpp)
set(VELMORA_FUZZ_plist_reader_PKG tinyxml2)
list(APPEND VELMORA_FUZZ_TARGETS layout_reader)
set(VELMORA_FUZZ_layout_reader_SOURCES src/ui/LayoutData.cpp)
set(VELMORA_FUZZ_layout_reader_PKG "")
list(APPEND VELMORA_FUZZ_TARGETS table_reader)
set(VELMORA_FUZZ_table_reader_SOURCES src/platform/FileUtils.cpp ../Classes/KVData/KStaticData.cpp
  ../Classes/KVData/KVConfigTbl.cpp ../Classes/KVData/KVAudioTbl.cpp ../Classes/KVData/KVStaticUnlockTbl.cpp
  ../Classes/KVData/KVStaticMonsterTbl.cpp ../Classes/KVData/KVEventRows.cpp ../Classes/KVData/Utils.cpp)
set(VELMORA_FUZZ_table_reader_PKG "")
set(VELMORA_FUZZ_table_reader_INCLUDES ../Classes)
list(APPEND VELMORA_FUZZ_TARGETS preference_reader)
set(VELMORA_FUZZ_preference_reader_SOURCES src/platform/Preferences.cpp src/platform/FileUtils.cpp)
set(VELMORA_FUZZ_preference_reader_PKG "")
