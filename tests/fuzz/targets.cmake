# The fuzz targets and the application sources each one needs. Shared by the
# libFuzzer build (tests/fuzz/CMakeLists.txt, clang) and the corpus replay in
# the main build (tests/fuzz/replay, g++).
set(ZD_FUZZ_TARGETS
  pull_reader dump_json store_answers link naming stored_files update tag_values autostart flac_check
  content_length retry_after)

# Application sources compiled into the libFuzzer build, instrumented. The
# replay links the App library instead, which holds all of them.
set(ZD_FUZZ_APP_SOURCES
  core/json.cpp core/json_pull_reader.cpp core/json_literal_decoder.cpp core/key_value_store.cpp
  core/logger.cpp core/terminal_text.cpp core/semver.cpp core/link_token.cpp
  core/file_work.cpp core/thread_affinity.cpp core/async.cpp core/config.cpp core/network/http.cpp
  core/network/retry_after.cpp
  core/error_reporting/error_reporter.cpp
  core/naming/naming.cpp core/naming/output_folders.cpp core/theme/theme_mode.cpp core/units_text.cpp
  core/update/update_signature.cpp core/download_manager/content_length.cpp
  model/album_model.cpp model/model_naming.cpp model/audio_format.cpp model/goodie_model.cpp model/model_paths.cpp
  model/product_quality.cpp model/product_state.cpp model/track_model.cpp
  model/local/history.cpp model/local/history_reader.cpp model/local/settings.cpp model/local/download_record.cpp
  model/store/album.cpp model/store/audio.cpp model/store/composer.cpp model/store/genre.cpp
  model/store/goodie.cpp model/store/image.cpp model/store/metadata.cpp model/store/purchase.cpp
  model/store/token.cpp model/store/track.cpp model/store/track_album.cpp
  services/download/purchase_intake.cpp services/download/file_names.cpp services/download/store_api_client.cpp
  services/tag_manager/tag_config_file.cpp services/download/flac_check.cpp
  platform/plugin_registry.cpp)
set(ZD_FUZZ_HOST_SOURCES linux/single_instance.cpp linux/linux_launch_at_login.cpp)
set(ZD_FUZZ_TAGGER_SOURCES tag_config.cpp tag_writer.cpp)
