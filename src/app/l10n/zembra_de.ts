<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name></name>
    <message id="a11y_collapse">
        <source>Hide details</source>
        <translation>Details ausblenden</translation>
    </message>
    <message id="a11y_expand">
        <source>Show details</source>
        <translation>Details anzeigen</translation>
    </message>
    <message id="a11y_open_folder">
        <source>Open folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message id="a11y_remove">
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message id="a11y_retry">
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message id="a11y_sort">
        <source>Sort</source>
        <translation>Sortieren</translation>
    </message>
    <message id="a11y_window_close">
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message id="a11y_window_maximize">
        <source>Maximize</source>
        <translation>Maximieren</translation>
    </message>
    <message id="a11y_window_minimize">
        <source>Minimize</source>
        <translation>Minimieren</translation>
    </message>
    <message id="a11y_window_restore">
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message id="about_us">
        <source>ABOUT US</source>
        <translation>ÜBER ZEMBRA</translation>
    </message>
    <message id="add_download">
        <source>Add content to download</source>
        <translation>Inhalte zum Herunterladen hinzufügen</translation>
    </message>
    <message id="awaiting_already_downloaded">
        <source>Already downloaded</source>
        <translation>Bereits heruntergeladen</translation>
    </message>
    <message id="awaiting_download_again">
        <source>Download again</source>
        <translation>Erneut herunterladen</translation>
    </message>
    <message id="awaiting_format_please_select">
        <source>Please select</source>
        <translation>Bitte auswählen</translation>
    </message>
    <message id="branding_title">
        <source>Zembra</source>
        <translation>Zembra</translation>
    </message>
    <message id="btn_add_to_queue">
        <source>Add to queue</source>
        <translation>Zur Warteschlange hinzufügen</translation>
    </message>
    <message id="btn_browse">
        <source>BROWSE</source>
        <translation>DURCHSUCHEN</translation>
    </message>
    <message id="btn_cancel">
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message id="btn_clear_queue">
        <source>Clear the queue</source>
        <translation>Warteschlange leeren</translation>
    </message>
    <message id="btn_keep_downloading">
        <source>Keep downloading</source>
        <translation>Weiter herunterladen</translation>
    </message>
    <message id="btn_pause_download">
        <source>Pause download</source>
        <translation>Download pausieren</translation>
    </message>
    <message id="btn_quit">
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message id="btn_remove_finished">
        <source>Empty downloaded content</source>
        <translation>Heruntergeladene Inhalte entfernen</translation>
    </message>
    <message id="btn_resume_download">
        <source>Resume download</source>
        <translation>Download fortsetzen</translation>
    </message>
    <message id="btn_start_download">
        <source>Start download</source>
        <translation>Download starten</translation>
    </message>
    <message id="cd_title">
        <source>CD %1</source>
        <translation>CD %1</translation>
    </message>
    <message id="copyright">
        <source>© 2026 Zembra. All rights reserved.</source>
        <translation>© 2026 Zembra. Alle Rechte vorbehalten.</translation>
    </message>
    <message id="copyright_title">
        <source>Copyright</source>
        <translation>Urheberrecht</translation>
    </message>
    <message id="dialog_clear_queue_desc">
        <source>All albums will be removed from the download queue. Files already downloaded stay on your disk.</source>
        <translation>Alle Alben werden aus der Download-Warteschlange entfernt. Bereits heruntergeladene Dateien bleiben auf Ihrem Datenträger.</translation>
    </message>
    <message id="dialog_clear_queue_title">
        <source>Do you want to clear the queue ?</source>
        <translation>Möchten Sie die Warteschlange leeren?</translation>
    </message>
    <message id="dialog_folder_not_writable_desc">
        <source>The folder "%1" cannot be written. Please choose another download folder.</source>
        <translation>In den Ordner „%1“ kann nicht geschrieben werden. Bitte wählen Sie einen anderen Download-Ordner.</translation>
    </message>
    <message id="dialog_folder_not_writable_title">
        <source>Folder not writable</source>
        <translation>Ordner nicht beschreibbar</translation>
    </message>
    <message id="dialog_links_unavailable_desc">
        <source>Purchase links opened while Zembra Downloader runs cannot reach it. Quit the application and start it again to receive them.</source>
        <translation>Kauf-Links, die geöffnet werden, während Zembra Downloader läuft, erreichen die Anwendung nicht. Beenden Sie die Anwendung und starten Sie sie erneut, um sie zu empfangen.</translation>
    </message>
    <message id="dialog_links_unavailable_title">
        <source>Links cannot be received</source>
        <translation>Links können nicht empfangen werden</translation>
    </message>
    <message id="dialog_new_update_desc">
        <source>A new version of the application is available. To take advantage of our new features, please click on "OK" and wait for the application to restart.</source>
        <translation>Eine neue Version der Anwendung ist verfügbar. Um unsere neuen Funktionen zu nutzen, klicken Sie bitte auf „OK“ und warten Sie, bis die Anwendung neu gestartet ist.</translation>
    </message>
    <message id="dialog_new_update_title">
        <source>New update available !</source>
        <translation>Neues Update verfügbar!</translation>
    </message>
    <message id="dialog_quit_downloading_desc">
        <source>The downloads under way stop now. They resume where they left off the next time you start Zembra Downloader.</source>
        <translation>Die laufenden Downloads werden jetzt angehalten. Beim nächsten Start von Zembra Downloader werden sie dort fortgesetzt, wo sie unterbrochen wurden.</translation>
    </message>
    <message id="dialog_quit_downloading_title">
        <source>Quit while downloading?</source>
        <translation>Während des Downloads beenden?</translation>
    </message>
    <message id="dialog_update_cli">
        <source>A newer version is published; start the application with a window to install it.</source>
        <translation>Eine neuere Version ist erschienen. Starten Sie die Anwendung mit Fenster, um sie zu installieren.</translation>
    </message>
    <message id="download_error">
        <source>Download error</source>
        <translation>Downloadfehler</translation>
    </message>
    <message id="download_error_text">
        <source>Download of the product data failed</source>
        <translation>Die Produktdaten konnten nicht heruntergeladen werden</translation>
    </message>
    <message id="error_connect_desc">
        <source>Unable to connect to the server, please check your internet connection and retry.</source>
        <translation>Keine Verbindung zum Server möglich. Bitte überprüfen Sie Ihre Internetverbindung und versuchen Sie es erneut.</translation>
    </message>
    <message id="error_connect_title">
        <source>Connection error</source>
        <translation>Verbindungsfehler</translation>
    </message>
    <message id="first_launch_select_audio_format_item_settings">
        <source>Choose your format</source>
        <translation>Format auswählen</translation>
    </message>
    <message id="first_launch_select_audio_format_message">
        <source>Please choose an audio format in order to continue</source>
        <translation>Bitte wählen Sie ein Audioformat, um fortzufahren</translation>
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
        <translation>CD-Qualität</translation>
    </message>
    <message id="format_flac">
        <source>FLAC</source>
        <translation>FLAC (empfohlen)</translation>
    </message>
    <message id="format_flac_cd">
        <source>FLAC</source>
        <translation>FLAC</translation>
    </message>
    <message id="format_lossless">
        <source>Lossless</source>
        <translation>Verlustfrei</translation>
    </message>
    <message id="format_lossy">
        <source>Lossy</source>
        <translation>Verlustbehaftet</translation>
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
        <translation>Download-Inhalte verwalten</translation>
    </message>
    <message id="home_dl_queue_desc">
        <source>Manage and track the progress of your downloads</source>
        <translation>Verwalten Sie Ihre Downloads und verfolgen Sie ihren Fortschritt</translation>
    </message>
    <message id="home_dl_queue_title">
        <source>Download Queue</source>
        <translation>Download-Warteschlange</translation>
    </message>
    <message id="home_grid_empty_go_to_shop">
        <source>Please go back to our Shop or Application to select content to download.</source>
        <translation>Bitte kehren Sie zu unserem Shop oder unserer App zurück, um Inhalte zum Herunterladen auszuwählen.</translation>
    </message>
    <message id="home_grid_empty_no_dl">
        <source>Your download queue is empty.</source>
        <translation>Ihre Download-Warteschlange ist leer.</translation>
    </message>
    <message id="home_grid_format">
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message id="home_grid_quality">
        <source>Quality</source>
        <translation>Qualität</translation>
    </message>
    <message id="home_grid_size">
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message id="home_grid_status">
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message id="home_grid_title">
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message id="home_grid_tracks">
        <source>Tracks</source>
        <translation>Stücke</translation>
    </message>
    <message id="home_pref_folder">
        <source>Download folder</source>
        <translation>Download-Ordner</translation>
    </message>
    <message id="legal_notice">
        <source>Legal notice of Zembra</source>
        <translation>Impressum von Zembra</translation>
    </message>
    <message id="legal_url">
        <source>/us-en/legal/mentions</source>
        <translation>/store-router/legal/mentions</translation>
    </message>
    <message id="notenoughdiskspace">
        <source>Disk space is insufficient for this download.</source>
        <translation>Für diesen Download ist nicht genügend Speicherplatz vorhanden.</translation>
    </message>
    <message id="notify_action_show">
        <source>Show downloads</source>
        <translation>Downloads anzeigen</translation>
    </message>
    <message id="notify_album_done_title">
        <source>Album downloaded</source>
        <translation>Album heruntergeladen</translation>
    </message>
    <message id="notify_album_error_body">
        <source>%1 could not be downloaded completely. Open the queue to retry it.</source>
        <translation>%1 konnte nicht vollständig heruntergeladen werden. Öffnen Sie die Warteschlange, um es erneut zu versuchen.</translation>
    </message>
    <message id="notify_album_error_title">
        <source>Album not downloaded</source>
        <translation>Album nicht heruntergeladen</translation>
    </message>
    <message id="notify_all_done_body">
        <source>Every album in the queue has been downloaded.</source>
        <translation>Alle Alben der Warteschlange wurden heruntergeladen.</translation>
    </message>
    <message id="notify_all_done_errors_body">
        <source>Some albums could not be downloaded. Open the queue to retry them.</source>
        <translation>Einige Alben konnten nicht heruntergeladen werden. Öffnen Sie die Warteschlange, um es erneut zu versuchen.</translation>
    </message>
    <message id="notify_all_done_title">
        <source>All downloads finished</source>
        <translation>Alle Downloads abgeschlossen</translation>
    </message>
    <message id="notify_background_body">
        <source>Zembra Downloader keeps running in the panel. Click its icon to open the window again.</source>
        <translation>Zembra Downloader läuft in der Kontrollleiste weiter. Klicken Sie auf das Symbol, um das Fenster wieder zu öffnen.</translation>
    </message>
    <message id="notify_background_title">
        <source>Downloads continue in the background</source>
        <translation>Downloads laufen im Hintergrund weiter</translation>
    </message>
    <message id="ok">
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message id="queue_speed">
        <source>%1/s</source>
        <translation>%1/s</translation>
    </message>
    <message id="queue_time_left">
        <source>%1 left</source>
        <translation>noch %1</translation>
    </message>
    <message id="settings_album_done_placeholder">
        <source>For example: /usr/local/bin/refresh-library</source>
        <translation>Zum Beispiel: /usr/local/bin/refresh-library</translation>
    </message>
    <message id="settings_album_done_subtitle">
        <source>Run after each finished album, with its folder, title and artist as arguments</source>
        <translation>Wird nach jedem fertigen Album ausgeführt, mit Ordner, Titel und Interpret als Argumenten</translation>
    </message>
    <message id="settings_album_done_title">
        <source>Command after each album</source>
        <translation>Befehl nach jedem Album</translation>
    </message>
    <message id="settings_application">
        <source>Application</source>
        <translation>Anwendung</translation>
    </message>
    <message id="settings_application_link">
        <source>APPLICATION &amp; INTERFACE</source>
        <translation>ANWENDUNG &amp; OBERFLÄCHE</translation>
    </message>
    <message id="settings_audio_format_subtitle">
        <source>Select the audio format you prefer for downloading</source>
        <translation>Wählen Sie Ihr bevorzugtes Audioformat für Downloads</translation>
    </message>
    <message id="settings_audio_format_title">
        <source>Default audio format</source>
        <translation>Standard-Audioformat</translation>
    </message>
    <message id="settings_browse">
        <source>Browse</source>
        <translation>Durchsuchen</translation>
    </message>
    <message id="settings_dark">
        <source>Dark</source>
        <translation>Dunkel</translation>
    </message>
    <message id="settings_download">
        <source>Download</source>
        <translation>Herunterladen</translation>
    </message>
    <message id="settings_download_concurrent_downloads">
        <source>Simultaneous downloads</source>
        <translation>Gleichzeitige Downloads</translation>
    </message>
    <message id="settings_download_link">
        <source>DOWNLOAD</source>
        <translation>HERUNTERLADEN</translation>
    </message>
    <message id="settings_goodies_subtitle">
        <source>Choose if you want to download content like booklets, videos, etc...</source>
        <translation>Legen Sie fest, ob Inhalte wie Booklets, Videos usw. heruntergeladen werden sollen</translation>
    </message>
    <message id="settings_goodies_title">
        <source>Download album goodies</source>
        <translation>Album-Extras herunterladen</translation>
    </message>
    <message id="settings_keep_awake_subtitle">
        <source>The computer does not go to sleep on its own while downloads run</source>
        <translation>Der Computer geht nicht von selbst in den Ruhezustand, solange Downloads laufen</translation>
    </message>
    <message id="settings_keep_awake_title">
        <source>Keep the computer awake while downloading</source>
        <translation>Computer beim Herunterladen wach halten</translation>
    </message>
    <message id="settings_language_subtitle">
        <source>Choose your prefered interface language</source>
        <translation>Wählen Sie die Sprache der Oberfläche</translation>
    </message>
    <message id="settings_language_title">
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message id="settings_light">
        <source>Light</source>
        <translation>Hell</translation>
    </message>
    <message id="settings_network">
        <source>Network</source>
        <translation>Netzwerk</translation>
    </message>
    <message id="settings_network_link">
        <source>NETWORK</source>
        <translation>NETZWERK</translation>
    </message>
    <message id="settings_notifications_subtitle">
        <source>Tell me when an album is downloaded or fails while the window is in the background</source>
        <translation>Benachrichtigen, wenn ein Album heruntergeladen wurde oder fehlschlägt, während das Fenster im Hintergrund ist</translation>
    </message>
    <message id="settings_notifications_title">
        <source>Notifications</source>
        <translation>Benachrichtigungen</translation>
    </message>
    <message id="settings_open_automatically_subtitle">
        <source>Open Downloader automatically after you log into your computer</source>
        <translation>Zembra Downloader nach der Anmeldung am Computer automatisch öffnen</translation>
    </message>
    <message id="settings_open_automatically_title">
        <source>Open automatically</source>
        <translation>Automatisch öffnen</translation>
    </message>
    <message id="settings_seperate_files_subtitle">
        <source>Choose if you want album covers to be downloaded as separate files</source>
        <translation>Legen Sie fest, ob Albumcover als separate Dateien heruntergeladen werden sollen</translation>
    </message>
    <message id="settings_seperate_files_title">
        <source>Download album covers as separate files</source>
        <translation>Albumcover als separate Dateien herunterladen</translation>
    </message>
    <message id="settings_simulation_subtitle">
        <source>Choose how many downloads can occur at the same time</source>
        <translation>Legen Sie fest, wie viele Downloads gleichzeitig laufen dürfen</translation>
    </message>
    <message id="settings_simulation_title">
        <source>N° of simultanious downloads</source>
        <translation>Anzahl gleichzeitiger Downloads</translation>
    </message>
    <message id="settings_store_location_subtitle">
        <source>Select your preferred download folder</source>
        <translation>Wählen Sie Ihren bevorzugten Download-Ordner</translation>
    </message>
    <message id="settings_store_location_title">
        <source>Storage location</source>
        <translation>Speicherort</translation>
    </message>
    <message id="settings_system">
        <source>System</source>
        <translation>System</translation>
    </message>
    <message id="settings_theme_subtitle">
        <source>Choose your prefered interface theme</source>
        <translation>Wählen Sie das Design der Oberfläche</translation>
    </message>
    <message id="settings_theme_title">
        <source>Theme</source>
        <translation>Design</translation>
    </message>
    <message id="settings_title">
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message id="sleep_inhibit_reason">
        <source>Downloading music</source>
        <translation>Musik wird heruntergeladen</translation>
    </message>
    <message id="splash_desc">
        <source>We are currently analysing and preparing your request, so please be patient.</source>
        <translation>Wir analysieren und bereiten gerade Ihre Anfrage vor. Bitte haben Sie etwas Geduld.</translation>
    </message>
    <message id="splash_label">
        <source>Data synchronization...</source>
        <translation>Daten werden synchronisiert...</translation>
    </message>
    <message id="state_adding_metadata">
        <source>Adding infos</source>
        <translation>Infos werden ergänzt</translation>
    </message>
    <message id="state_canceled">
        <source>Canceled</source>
        <translation>Abgebrochen</translation>
    </message>
    <message id="state_converting">
        <source>Converting</source>
        <translation>Wird konvertiert</translation>
    </message>
    <message id="state_downloaded">
        <source>Downloaded</source>
        <translation>Heruntergeladen</translation>
    </message>
    <message id="state_downloading">
        <source>Downloading</source>
        <translation>Wird heruntergeladen</translation>
    </message>
    <message id="state_error">
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message id="state_in_progress">
        <source>In progress</source>
        <translation>In Bearbeitung</translation>
    </message>
    <message id="state_paused">
        <source>Paused</source>
        <translation>Pausiert</translation>
    </message>
    <message id="state_queued">
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message id="state_ready">
        <source>Finish</source>
        <translation>Fertig</translation>
    </message>
    <message id="status_icon_albums">
        <source>Albums in progress: %1</source>
        <translation>Alben in Bearbeitung: %1</translation>
    </message>
    <message id="status_icon_progress">
        <source>Downloaded: %1%</source>
        <translation>Heruntergeladen: %1 %</translation>
    </message>
    <message id="status_icon_show">
        <source>Show</source>
        <translation>Anzeigen</translation>
    </message>
    <message id="state_waiting_store">
        <source>Waiting for the store… %1</source>
        <translation>Warten auf den Store… %1</translation>
    </message>
    <message id="subtitle_add_download">
        <source>Choose the format and destination folder, then add your downloads to the queue.</source>
        <translation>Wählen Sie das Format und den Zielordner und fügen Sie Ihre Downloads dann zur Warteschlange hinzu.</translation>
    </message>
    <message id="toast_albums_added">
        <source>products added</source>
        <translation>Produkte hinzugefügt</translation>
    </message>
    <message id="toast_albums_added_info">
        <source>Info</source>
        <translation>Hinweis</translation>
    </message>
    <message id="toast_not_link_message">
        <source>Paste or drop the zmb: link of a purchase from the Zembra store.</source>
        <translation>Fügen Sie den zmb:-Link eines Kaufs im Zembra Store ein oder ziehen Sie ihn hierher.</translation>
    </message>
    <message id="toast_not_link_title">
        <source>Not a purchase link</source>
        <translation>Kein Kauflink</translation>
    </message>
    <message id="version_number">
        <source>Version number</source>
        <translation>Versionsnummer</translation>
    </message>
    <message id="version_title">
        <source>Version</source>
        <translation>Version</translation>
    </message>
</context>
</TS>
