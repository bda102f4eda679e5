# The fuzz targets and the application sources each one needs. Shared by the
# libFuzzer build (tests/fuzz/CMakeLists.txt, clang) and the corpus replay in
# the main build (tests/fuzz/replay, g++).
set(ZD_FUZZ_TARGETS
  pull_reader dump_json store_answers link naming stored_files update tag_values autostart)

# Application sources compiled into the libFuzzer build, instrumented. The
# replay links the App library instead, which holds all of them.
set(ZD_FUZZ_APP_SOURCES
  core/json.cpp core/json_pull_reader.cpp core/json_literal_decoder.cpp core/key_value_store.cpp
  core/logger.cpp core/terminal_text.cpp core/globals.cpp core/semver.cpp core/link_token.cpp
  core/file_work.cpp core/async.cpp core/config.cpp core/network/http.cpp core/error_reporting/error_reporter.cpp
  core/naming/naming.cpp core/naming/model_naming.cpp core/naming/output_folders.cpp
  core/update/update_signature.cpp
  model/album_model.cpp model/audio_format.cpp model/goodie_model.cpp model/model_paths.cpp
  model/product_quality.cpp model/product_state.cpp model/track_model.cpp
  model/local/history.cpp model/local/history_reader.cpp model/local/settings.cpp
  services/model/album.cpp services/model/audio.cpp services/model/composer.cpp services/model/genre.cpp
  services/model/goodie.cpp services/model/image.cpp services/model/metadata.cpp services/model/purchase.cpp
  services/model/token.cpp services/model/track.cpp services/model/track_album.cpp
  services/download/purchase_intake.cpp services/download/file_names.cpp services/download/store_api_client.cpp
  services/tag_manager/tag_config_file.cpp
  platform/plugin_registry.cpp)
set(ZD_FUZZ_HOST_SOURCES linux/single_instance.cpp linux/linux_launch_at_login.cpp)
set(ZD_FUZZ_TAGGER_SOURCES tag_config.cpp tag_writer.cpp)
