<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name></name>
    <message id="a11y_collapse">
        <source>Hide details</source>
        <translation>Hide details</translation>
    </message>
    <message id="a11y_expand">
        <source>Show details</source>
        <translation>Show details</translation>
    </message>
    <message id="a11y_open_folder">
        <source>Open folder</source>
        <translation>Open folder</translation>
    </message>
    <message id="a11y_remove">
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message id="a11y_retry">
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message id="a11y_sort">
        <source>Sort</source>
        <translation>Sort</translation>
    </message>
    <message id="a11y_window_close">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="a11y_window_maximize">
        <source>Maximize</source>
        <translation>Maximize</translation>
    </message>
    <message id="a11y_window_minimize">
        <source>Minimize</source>
        <translation>Minimize</translation>
    </message>
    <message id="a11y_window_restore">
        <source>Restore</source>
        <translation>Restore</translation>
    </message>
    <message id="about_us">
        <source>ABOUT US</source>
        <translation>ABOUT US</translation>
    </message>
    <message id="add_download">
        <source>Add content to download</source>
        <translation>Add content to download</translation>
    </message>
    <message id="awaiting_already_downloaded">
        <source>Already downloaded</source>
        <translation>Already downloaded</translation>
    </message>
    <message id="awaiting_download_again">
        <source>Download again</source>
        <translation>Download again</translation>
    </message>
    <message id="awaiting_format_please_select">
        <source>Please select</source>
        <translation>Please select</translation>
    </message>
    <message id="branding_title">
        <source>Zembra</source>
        <translation>Zembra</translation>
    </message>
    <message id="btn_add_to_queue">
        <source>Add to queue</source>
        <translation>Add to queue</translation>
    </message>
    <message id="btn_browse">
        <source>BROWSE</source>
        <translation>BROWSE</translation>
    </message>
    <message id="btn_cancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="btn_clear_queue">
        <source>Clear the queue</source>
        <translation>Clear the queue</translation>
    </message>
    <message id="btn_keep_downloading">
        <source>Keep downloading</source>
        <translation>Keep downloading</translation>
    </message>
    <message id="btn_pause_download">
        <source>Pause download</source>
        <translation>Pause download</translation>
    </message>
    <message id="btn_quit">
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message id="btn_remove_finished">
        <source>Empty downloaded content</source>
        <translation>Empty downloaded content</translation>
    </message>
    <message id="btn_resume_download">
        <source>Resume download</source>
        <translation>Resume download</translation>
    </message>
    <message id="btn_start_download">
        <source>Start download</source>
        <translation>Start download</translation>
    </message>
    <message id="cd_title">
        <source>CD %1</source>
        <translation>CD %1</translation>
    </message>
    <message id="copyright">
        <source>© 2026 Zembra. All rights reserved.</source>
        <translation>© 2026 Zembra. All rights reserved.</translation>
    </message>
    <message id="copyright_title">
        <source>Copyright</source>
        <translation>Copyright</translation>
    </message>
    <message id="dialog_clear_queue_desc">
        <source>All albums will be removed from the download queue. Files already downloaded stay on your disk.</source>
        <translation>All albums will be removed from the download queue. Files already downloaded stay on your disk.</translation>
    </message>
    <message id="dialog_clear_queue_title">
        <source>Do you want to clear the queue ?</source>
        <translation>Do you want to clear the queue ?</translation>
    </message>
    <message id="dialog_folder_not_writable_desc">
        <source>The folder "%1" cannot be written. Please choose another download folder.</source>
        <translation>The folder "%1" cannot be written. Please choose another download folder.</translation>
    </message>
    <message id="dialog_folder_not_writable_title">
        <source>Folder not writable</source>
        <translation>Folder not writable</translation>
    </message>
    <message id="dialog_links_unavailable_desc">
        <source>Purchase links opened while Zembra Downloader runs cannot reach it. Quit the application and start it again to receive them.</source>
        <translation>Purchase links opened while Zembra Downloader runs cannot reach it. Quit the application and start it again to receive them.</translation>
    </message>
    <message id="dialog_links_unavailable_title">
        <source>Links cannot be received</source>
        <translation>Links cannot be received</translation>
    </message>
    <message id="dialog_new_update_desc">
        <source>A new version of the application is available. To take advantage of our new features, please click on "OK" and wait for the application to restart.</source>
        <translation>A new version of the application is available. To take advantage of our new features, please click on "OK" and wait for the application to restart.</translation>
    </message>
    <message id="dialog_new_update_title">
        <source>New update available !</source>
        <translation>New update available !</translation>
    </message>
    <message id="dialog_quit_downloading_desc">
        <source>The downloads under way stop now. They resume where they left off the next time you start Zembra Downloader.</source>
        <translation>The downloads under way stop now. They resume where they left off the next time you start Zembra Downloader.</translation>
    </message>
    <message id="dialog_quit_downloading_title">
        <source>Quit while downloading?</source>
        <translation>Quit while downloading?</translation>
    </message>
    <message id="dialog_update_cli">
        <source>A newer version is published; start the application with a window to install it.</source>
        <translation>A newer version is published; start the application with a window to install it.</translation>
    </message>
    <message id="download_error">
        <source>Download error</source>
        <translation>Download error</translation>
    </message>
    <message id="download_error_text">
        <source>Download of the product data failed</source>
        <translation>Download of the product data failed</translation>
    </message>
    <message id="error_connect_desc">
        <source>Unable to connect to the server, please check your internet connection and retry.</source>
        <translation>Unable to connect to the server, please check your internet connection and retry.</translation>
    </message>
    <message id="error_connect_title">
        <source>Connection error</source>
        <translation>Connection error</translation>
    </message>
    <message id="first_launch_select_audio_format_item_settings">
        <source>Choose your format</source>
        <translation>Choose your format</translation>
    </message>
    <message id="first_launch_select_audio_format_message">
        <source>Please choose an audio format in order to continue</source>
        <translation>Please choose an audio format in order to continue</translation>
    </message>
    <message id="format_aac">
        <source>AAC</source>
        <translation>AAC</translation>
    </message>
    <message id="format_aif">
        <source>AIFF</source>
        <translation>AIFF</translation>
    </message>
    <message id="format_aif_cd">
        <source>AIFF</source>
        <translation>AIFF</translation>
    </message>
    <message id="format_alac">
        <source>ALAC</source>
        <translation>ALAC</translation>
    </message>
    <message id="format_alac_cd">
        <source>ALAC</source>
        <translation>ALAC</translation>
    </message>
    <message id="format_cdquality">
        <source>CD Quality</source>
        <translation>CD Quality</translation>
    </message>
    <message id="format_flac">
        <source>FLAC</source>
        <translation>FLAC</translation>
    </message>
    <message id="format_flac_cd">
        <source>FLAC</source>
        <translation>FLAC</translation>
    </message>
    <message id="format_lossless">
        <source>Lossless</source>
        <translation>Lossless</translation>
    </message>
    <message id="format_lossy">
        <source>Lossy</source>
        <translation>Lossy</translation>
    </message>
    <message id="format_mp3">
        <source>MP3</source>
        <translation>MP3</translation>
    </message>
    <message id="format_wav">
        <source>WAV</source>
        <translation>WAV</translation>
    </message>
    <message id="format_wav_cd">
        <source>WAV</source>
        <translation>WAV</translation>
    </message>
    <message id="home_awaiting_queue_desc">
        <source>Manage download content</source>
        <translation>Manage download content</translation>
    </message>
    <message id="home_dl_queue_desc">
        <source>Manage and track the progress of your downloads</source>
        <translation>Manage and track the progress of your downloads</translation>
    </message>
    <message id="home_dl_queue_title">
        <source>Download Queue</source>
        <translation>Download Queue</translation>
    </message>
    <message id="home_grid_empty_go_to_shop">
        <source>Please go back to our Shop or Application to select content to download.</source>
        <translation>Please go back to our Shop or Application to select content to download.</translation>
    </message>
    <message id="home_grid_empty_no_dl">
        <source>Your download queue is empty.</source>
        <translation>Your download queue is empty.</translation>
    </message>
    <message id="home_grid_format">
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message id="home_grid_quality">
        <source>Quality</source>
        <translation>Quality</translation>
    </message>
    <message id="home_grid_size">
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message id="home_grid_status">
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message id="home_grid_title">
        <source>Title</source>
        <translation>Title</translation>
    </message>
    <message id="home_grid_tracks">
        <source>Tracks</source>
        <translation>Tracks</translation>
    </message>
    <message id="home_pref_folder">
        <source>Download folder</source>
        <translation>Download folder</translation>
    </message>
    <message id="legal_notice">
        <source>Legal notice of Zembra</source>
        <translation>Legal notice of Zembra</translation>
    </message>
    <message id="legal_url">
        <source>/us-en/legal/mentions</source>
        <translation>/us-en/legal/mentions</translation>
    </message>
    <message id="notenoughdiskspace">
        <source>Disk space is insufficient for this download.</source>
        <translation>Disk space is insufficient for this download.</translation>
    </message>
    <message id="notify_action_show">
        <source>Show downloads</source>
        <translation>Show downloads</translation>
    </message>
    <message id="notify_album_done_title">
        <source>Album downloaded</source>
        <translation>Album downloaded</translation>
    </message>
    <message id="notify_album_error_body">
        <source>%1 could not be downloaded completely. Open the queue to retry it.</source>
        <translation>%1 could not be downloaded completely. Open the queue to retry it.</translation>
    </message>
    <message id="notify_album_error_title">
        <source>Album not downloaded</source>
        <translation>Album not downloaded</translation>
    </message>
    <message id="notify_all_done_body">
        <source>Every album in the queue has been downloaded.</source>
        <translation>Every album in the queue has been downloaded.</translation>
    </message>
    <message id="notify_all_done_errors_body">
        <source>Some albums could not be downloaded. Open the queue to retry them.</source>
        <translation>Some albums could not be downloaded. Open the queue to retry them.</translation>
    </message>
    <message id="notify_all_done_title">
        <source>All downloads finished</source>
        <translation>All downloads finished</translation>
    </message>
    <message id="notify_background_body">
        <source>Zembra Downloader keeps running in the panel. Click its icon to open the window again.</source>
        <translation>Zembra Downloader keeps running in the panel. Click its icon to open the window again.</translation>
    </message>
    <message id="notify_background_title">
        <source>Downloads continue in the background</source>
        <translation>Downloads continue in the background</translation>
    </message>
    <message id="ok">
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message id="queue_speed">
        <source>%1/s</source>
        <translation>%1/s</translation>
    </message>
    <message id="queue_time_left">
        <source>%1 left</source>
        <translation>%1 left</translation>
    </message>
    <message id="settings_album_done_placeholder">
        <source>For example: /usr/local/bin/refresh-library</source>
        <translation>For example: /usr/local/bin/refresh-library</translation>
    </message>
    <message id="settings_album_done_subtitle">
        <source>Run after each finished album, with its folder, title and artist as arguments</source>
        <translation>Run after each finished album, with its folder, title and artist as arguments</translation>
    </message>
    <message id="settings_album_done_title">
        <source>Command after each album</source>
        <translation>Command after each album</translation>
    </message>
    <message id="settings_application">
        <source>Application</source>
        <translation>Application</translation>
    </message>
    <message id="settings_application_link">
        <source>APPLICATION &amp; INTERFACE</source>
        <translation>APPLICATION &amp; INTERFACE</translation>
    </message>
    <message id="settings_audio_format_subtitle">
        <source>Select the audio format you prefer for downloading</source>
        <translation>Select the audio format you prefer for downloading</translation>
    </message>
    <message id="settings_audio_format_title">
        <source>Default audio format</source>
        <translation>Default audio format</translation>
    </message>
    <message id="settings_browse">
        <source>Browse</source>
        <translation>Browse</translation>
    </message>
    <message id="settings_dark">
        <source>Dark</source>
        <translation>Dark</translation>
    </message>
    <message id="settings_download">
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message id="settings_download_concurrent_downloads">
        <source>Simultaneous downloads</source>
        <translation>Simultaneous downloads</translation>
    </message>
    <message id="settings_download_link">
        <source>DOWNLOAD</source>
        <translation>DOWNLOAD</translation>
    </message>
    <message id="settings_goodies_subtitle">
        <source>Choose if you want to download content like booklets, videos, etc...</source>
        <translation>Choose if you want to download content like booklets, videos, etc...</translation>
    </message>
    <message id="settings_goodies_title">
        <source>Download album goodies</source>
        <translation>Download album goodies</translation>
    </message>
    <message id="settings_keep_awake_subtitle">
        <source>The computer does not go to sleep on its own while downloads run</source>
        <translation>The computer does not go to sleep on its own while downloads run</translation>
    </message>
    <message id="settings_keep_awake_title">
        <source>Keep the computer awake while downloading</source>
        <translation>Keep the computer awake while downloading</translation>
    </message>
    <message id="settings_language_subtitle">
        <source>Choose your prefered interface language</source>
        <translation>Choose your prefered interface language</translation>
    </message>
    <message id="settings_language_title">
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message id="settings_light">
        <source>Light</source>
        <translation>Light</translation>
    </message>
    <message id="settings_network">
        <source>Network</source>
        <translation>Network</translation>
    </message>
    <message id="settings_network_link">
        <source>NETWORK</source>
        <translation>NETWORK</translation>
    </message>
    <message id="settings_notifications_subtitle">
        <source>Tell me when an album is downloaded or fails while the window is in the background</source>
        <translation>Tell me when an album is downloaded or fails while the window is in the background</translation>
    </message>
    <message id="settings_notifications_title">
        <source>Notifications</source>
        <translation>Notifications</translation>
    </message>
    <message id="settings_open_automatically_subtitle">
        <source>Open Downloader automatically after you log into your computer</source>
        <translation>Open Downloader automatically after you log into your computer</translation>
    </message>
    <message id="settings_open_automatically_title">
        <source>Open automatically</source>
        <translation>Open automatically</translation>
    </message>
    <message id="settings_seperate_files_subtitle">
        <source>Choose if you want album covers to be downloaded as separate files</source>
        <translation>Choose if you want album covers to be downloaded as separate files</translation>
    </message>
    <message id="settings_seperate_files_title">
        <source>Download album covers as separate files</source>
        <translation>Download album covers as separate files</translation>
    </message>
    <message id="settings_simulation_subtitle">
        <source>Choose how many downloads can occur at the same time</source>
        <translation>Choose how many downloads can occur at the same time</translation>
    </message>
    <message id="settings_simulation_title">
        <source>N° of simultanious downloads</source>
        <translation>N° of simultanious downloads</translation>
    </message>
    <message id="settings_store_location_subtitle">
        <source>Select your preferred download folder</source>
        <translation>Select your preferred download folder</translation>
    </message>
    <message id="settings_store_location_title">
        <source>Storage location</source>
        <translation>Storage location</translation>
    </message>
    <message id="settings_system">
        <source>System</source>
        <translation>System</translation>
    </message>
    <message id="settings_theme_subtitle">
        <source>Choose your prefered interface theme</source>
        <translation>Choose your prefered interface theme</translation>
    </message>
    <message id="settings_theme_title">
        <source>Theme</source>
        <translation>Theme</translation>
    </message>
    <message id="settings_title">
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message id="sleep_inhibit_reason">
        <source>Downloading music</source>
        <translation>Downloading music</translation>
    </message>
    <message id="splash_desc">
        <source>We are currently analysing and preparing your request, so please be patient.</source>
        <translation>We are currently analysing and preparing your request, so please be patient.</translation>
    </message>
    <message id="splash_label">
        <source>Data synchronization...</source>
        <translation>Data synchronization...</translation>
    </message>
    <message id="state_adding_metadata">
        <source>Adding infos</source>
        <translation>Adding infos</translation>
    </message>
    <message id="state_canceled">
        <source>Canceled</source>
        <translation>Canceled</translation>
    </message>
    <message id="state_converting">
        <source>Converting</source>
        <translation>Converting</translation>
    </message>
    <message id="state_downloaded">
        <source>Downloaded</source>
        <translation>Downloaded</translation>
    </message>
    <message id="state_downloading">
        <source>Downloading</source>
        <translation>Downloading</translation>
    </message>
    <message id="state_error">
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message id="state_in_progress">
        <source>In progress</source>
        <translation>In progress</translation>
    </message>
    <message id="state_paused">
        <source>Paused</source>
        <translation>Paused</translation>
    </message>
    <message id="state_queued">
        <source>Ready</source>
        <translation>Ready</translation>
    </message>
    <message id="state_ready">
        <source>Finish</source>
        <translation>Finish</translation>
    </message>
    <message id="state_waiting_store">
        <source>Waiting for the store… %1</source>
        <translation>Waiting for the store… %1</translation>
    </message>
    <message id="status_icon_albums">
        <source>Albums in progress: %1</source>
        <translation>Albums in progress: %1</translation>
    </message>
    <message id="status_icon_progress">
        <source>Downloaded: %1%</source>
        <translation>Downloaded: %1%</translation>
    </message>
    <message id="status_icon_show">
        <source>Show</source>
        <translation>Show</translation>
    </message>
    <message id="subtitle_add_download">
        <source>Choose the format and destination folder, then add your downloads to the queue.</source>
        <translation>Choose the format and destination folder, then add your downloads to the queue.</translation>
    </message>
    <message id="toast_albums_added">
        <source>products added</source>
        <translation>products added</translation>
    </message>
    <message id="toast_albums_added_info">
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message id="toast_not_link_message">
        <source>Paste or drop the zmb: link of a purchase from the Zembra store.</source>
        <translation>Paste or drop the zmb: link of a purchase from the Zembra store.</translation>
    </message>
    <message id="toast_not_link_title">
        <source>Not a purchase link</source>
        <translation>Not a purchase link</translation>
    </message>
    <message id="version_number">
        <source>Version number</source>
        <translation>Version number</translation>
    </message>
    <message id="version_title">
        <source>Version</source>
        <translation>Version</translation>
    </message>
</context>
</TS>
