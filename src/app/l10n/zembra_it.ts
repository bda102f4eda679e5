<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it" sourcelanguage="en">
<context>
    <name></name>
    <message id="a11y_collapse">
        <source>Hide details</source>
        <translation>Nascondi dettagli</translation>
    </message>
    <message id="a11y_expand">
        <source>Show details</source>
        <translation>Mostra dettagli</translation>
    </message>
    <message id="a11y_open_folder">
        <source>Open folder</source>
        <translation>Apri cartella</translation>
    </message>
    <message id="a11y_remove">
        <source>Remove</source>
        <translation>Rimuovi</translation>
    </message>
    <message id="a11y_retry">
        <source>Retry</source>
        <translation>Riprova</translation>
    </message>
    <message id="a11y_sort">
        <source>Sort</source>
        <translation>Ordina</translation>
    </message>
    <message id="a11y_window_close">
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message id="a11y_window_maximize">
        <source>Maximize</source>
        <translation>Ingrandisci</translation>
    </message>
    <message id="a11y_window_minimize">
        <source>Minimize</source>
        <translation>Riduci a icona</translation>
    </message>
    <message id="a11y_window_restore">
        <source>Restore</source>
        <translation>Ripristina</translation>
    </message>
    <message id="about_us">
        <source>ABOUT US</source>
        <translation>CHI SIAMO</translation>
    </message>
    <message id="add_download">
        <source>Add content to download</source>
        <translation>Aggiungi contenuti da scaricare</translation>
    </message>
    <message id="awaiting_already_downloaded">
        <source>Already downloaded</source>
        <translation>Già scaricato</translation>
    </message>
    <message id="awaiting_download_again">
        <source>Download again</source>
        <translation>Scarica di nuovo</translation>
    </message>
    <message id="awaiting_format_please_select">
        <source>Please select</source>
        <translation>Seleziona</translation>
    </message>
    <message id="branding_title">
        <source>Zembra</source>
        <translation>Zembra</translation>
    </message>
    <message id="btn_add_to_queue">
        <source>Add to queue</source>
        <translation>Aggiungi alla coda</translation>
    </message>
    <message id="btn_browse">
        <source>BROWSE</source>
        <translation>SFOGLIA</translation>
    </message>
    <message id="btn_cancel">
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message id="btn_clear_queue">
        <source>Clear the queue</source>
        <translation>Svuota la coda</translation>
    </message>
    <message id="btn_keep_downloading">
        <source>Keep downloading</source>
        <translation>Continua il download</translation>
    </message>
    <message id="btn_pause_download">
        <source>Pause download</source>
        <translation>Metti in pausa il download</translation>
    </message>
    <message id="btn_quit">
        <source>Quit</source>
        <translation>Esci</translation>
    </message>
    <message id="btn_remove_finished">
        <source>Empty downloaded content</source>
        <translation>Rimuovi i contenuti scaricati</translation>
    </message>
    <message id="btn_resume_download">
        <source>Resume download</source>
        <translation>Riprendi il download</translation>
    </message>
    <message id="btn_start_download">
        <source>Start download</source>
        <translation>Avvia il download</translation>
    </message>
    <message id="cd_title">
        <source>CD %1</source>
        <translation>CD %1</translation>
    </message>
    <message id="copyright">
        <source>© 2026 Zembra. All rights reserved.</source>
        <translation>© 2026 Zembra. Tutti i diritti riservati.</translation>
    </message>
    <message id="copyright_title">
        <source>Copyright</source>
        <translation>Diritti d'autore</translation>
    </message>
    <message id="dialog_clear_queue_desc">
        <source>All albums will be removed from the download queue. Files already downloaded stay on your disk.</source>
        <translation>Tutti gli album verranno rimossi dalla coda di download. I file già scaricati restano sul disco.</translation>
    </message>
    <message id="dialog_clear_queue_title">
        <source>Do you want to clear the queue ?</source>
        <translation>Vuoi svuotare la coda?</translation>
    </message>
    <message id="dialog_folder_not_writable_desc">
        <source>The folder "%1" cannot be written. Please choose another download folder.</source>
        <translation>Impossibile scrivere nella cartella "%1". Scegli un'altra cartella di download.</translation>
    </message>
    <message id="dialog_folder_not_writable_title">
        <source>Folder not writable</source>
        <translation>Cartella non scrivibile</translation>
    </message>
    <message id="dialog_links_unavailable_desc">
        <source>Purchase links opened while Zembra Downloader runs cannot reach it. Quit the application and start it again to receive them.</source>
        <translation>I link di acquisto aperti mentre Zembra Downloader è in esecuzione non possono raggiungerlo. Chiudi l'applicazione e riavviala per riceverli.</translation>
    </message>
    <message id="dialog_links_unavailable_title">
        <source>Links cannot be received</source>
        <translation>Impossibile ricevere i link</translation>
    </message>
    <message id="dialog_new_update_desc">
        <source>A new version of the application is available. To take advantage of our new features, please click on "OK" and wait for the application to restart.</source>
        <translation>È disponibile una nuova versione dell'applicazione. Per usufruire delle nuove funzionalità, fai clic su "OK" e attendi il riavvio dell'applicazione.</translation>
    </message>
    <message id="dialog_new_update_title">
        <source>New update available !</source>
        <translation>Nuovo aggiornamento disponibile!</translation>
    </message>
    <message id="dialog_quit_downloading_desc">
        <source>The downloads under way stop now. They resume where they left off the next time you start Zembra Downloader.</source>
        <translation>I download in corso si interrompono ora. Riprenderanno da dove si erano fermati al prossimo avvio di Zembra Downloader.</translation>
    </message>
    <message id="dialog_quit_downloading_title">
        <source>Quit while downloading?</source>
        <translation>Uscire durante il download?</translation>
    </message>
    <message id="dialog_update_cli">
        <source>A newer version is published; start the application with a window to install it.</source>
        <translation>È disponibile una versione più recente. Avvia l'applicazione con la finestra per installarla.</translation>
    </message>
    <message id="download_error">
        <source>Download error</source>
        <translation>Errore di download</translation>
    </message>
    <message id="download_error_text">
        <source>Download of the product data failed</source>
        <translation>Impossibile scaricare i dati del prodotto</translation>
    </message>
    <message id="error_connect_desc">
        <source>Unable to connect to the server, please check your internet connection and retry.</source>
        <translation>Impossibile connettersi al server. Controlla la connessione a internet e riprova.</translation>
    </message>
    <message id="error_connect_title">
        <source>Connection error</source>
        <translation>Errore di connessione</translation>
    </message>
    <message id="first_launch_select_audio_format_item_settings">
        <source>Choose your format</source>
        <translation>Scegli il formato</translation>
    </message>
    <message id="first_launch_select_audio_format_message">
        <source>Please choose an audio format in order to continue</source>
        <translation>Scegli un formato audio per continuare</translation>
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
        <translation>Qualità CD</translation>
    </message>
    <message id="format_flac">
        <source>FLAC</source>
        <translation>FLAC (consigliato)</translation>
    </message>
    <message id="format_flac_cd">
        <source>FLAC</source>
        <translation>FLAC</translation>
    </message>
    <message id="format_lossless">
        <source>Lossless</source>
        <translation>Senza perdita</translation>
    </message>
    <message id="format_lossy">
        <source>Lossy</source>
        <translation>Con perdita</translation>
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
        <translation>Gestisci i contenuti da scaricare</translation>
    </message>
    <message id="home_dl_queue_desc">
        <source>Manage and track the progress of your downloads</source>
        <translation>Gestisci i tuoi download e seguine l'avanzamento</translation>
    </message>
    <message id="home_dl_queue_title">
        <source>Download Queue</source>
        <translation>Coda di download</translation>
    </message>
    <message id="home_grid_empty_go_to_shop">
        <source>Please go back to our Shop or Application to select content to download.</source>
        <translation>Torna al nostro negozio o alla nostra app per selezionare i contenuti da scaricare.</translation>
    </message>
    <message id="home_grid_empty_no_dl">
        <source>Your download queue is empty.</source>
        <translation>La coda di download è vuota.</translation>
    </message>
    <message id="home_grid_format">
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message id="home_grid_quality">
        <source>Quality</source>
        <translation>Qualità</translation>
    </message>
    <message id="home_grid_size">
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message id="home_grid_status">
        <source>Status</source>
        <translation>Stato</translation>
    </message>
    <message id="home_grid_title">
        <source>Title</source>
        <translation>Titolo</translation>
    </message>
    <message id="home_grid_tracks">
        <source>Tracks</source>
        <translation>Brani</translation>
    </message>
    <message id="home_pref_folder">
        <source>Download folder</source>
        <translation>Cartella di download</translation>
    </message>
    <message id="legal_notice">
        <source>Legal notice of Zembra</source>
        <translation>Note legali di Zembra</translation>
    </message>
    <message id="legal_url">
        <source>/us-en/legal/mentions</source>
        <translation>/it-it/legal/mentions</translation>
    </message>
    <message id="notenoughdiskspace">
        <source>Disk space is insufficient for this download.</source>
        <translation>Lo spazio su disco non è sufficiente per questo download.</translation>
    </message>
    <message id="notify_action_show">
        <source>Show downloads</source>
        <translation>Mostra i download</translation>
    </message>
    <message id="notify_album_done_title">
        <source>Album downloaded</source>
        <translation>Album scaricato</translation>
    </message>
    <message id="notify_album_error_body">
        <source>%1 could not be downloaded completely. Open the queue to retry it.</source>
        <translation>Non è stato possibile scaricare completamente %1. Apri la coda per riprovare.</translation>
    </message>
    <message id="notify_album_error_title">
        <source>Album not downloaded</source>
        <translation>Album non scaricato</translation>
    </message>
    <message id="notify_all_done_body">
        <source>Every album in the queue has been downloaded.</source>
        <translation>Tutti gli album in coda sono stati scaricati.</translation>
    </message>
    <message id="notify_all_done_errors_body">
        <source>Some albums could not be downloaded. Open the queue to retry them.</source>
        <translation>Non è stato possibile scaricare alcuni album. Apri la coda per riprovare.</translation>
    </message>
    <message id="notify_all_done_title">
        <source>All downloads finished</source>
        <translation>Tutti i download completati</translation>
    </message>
    <message id="notify_background_body">
        <source>Zembra Downloader keeps running in the panel. Click its icon to open the window again.</source>
        <translation>Zembra Downloader resta in esecuzione nel pannello. Fai clic sulla sua icona per riaprire la finestra.</translation>
    </message>
    <message id="notify_background_title">
        <source>Downloads continue in the background</source>
        <translation>I download continuano in background</translation>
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
        <translation>%1 rimanenti</translation>
    </message>
    <message id="settings_album_done_placeholder">
        <source>For example: /usr/local/bin/refresh-library</source>
        <translation>Ad esempio: /usr/local/bin/refresh-library</translation>
    </message>
    <message id="settings_album_done_subtitle">
        <source>Run after each finished album, with its folder, title and artist as arguments</source>
        <translation>Eseguito dopo ogni album completato, con cartella, titolo e artista come argomenti</translation>
    </message>
    <message id="settings_album_done_title">
        <source>Command after each album</source>
        <translation>Comando dopo ogni album</translation>
    </message>
    <message id="settings_application">
        <source>Application</source>
        <translation>Applicazione</translation>
    </message>
    <message id="settings_application_link">
        <source>APPLICATION &amp; INTERFACE</source>
        <translation>APPLICAZIONE E INTERFACCIA</translation>
    </message>
    <message id="settings_audio_format_subtitle">
        <source>Select the audio format you prefer for downloading</source>
        <translation>Seleziona il formato audio che preferisci per i download</translation>
    </message>
    <message id="settings_audio_format_title">
        <source>Default audio format</source>
        <translation>Formato audio predefinito</translation>
    </message>
    <message id="settings_browse">
        <source>Browse</source>
        <translation>Sfoglia</translation>
    </message>
    <message id="settings_dark">
        <source>Dark</source>
        <translation>Scuro</translation>
    </message>
    <message id="settings_download">
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message id="settings_download_concurrent_downloads">
        <source>Simultaneous downloads</source>
        <translation>Download simultanei</translation>
    </message>
    <message id="settings_download_link">
        <source>DOWNLOAD</source>
        <translation>DOWNLOAD</translation>
    </message>
    <message id="settings_goodies_subtitle">
        <source>Choose if you want to download content like booklets, videos, etc...</source>
        <translation>Scegli se scaricare contenuti come libretti, video, ecc.</translation>
    </message>
    <message id="settings_goodies_title">
        <source>Download album goodies</source>
        <translation>Scarica i contenuti extra dell'album</translation>
    </message>
    <message id="settings_keep_awake_subtitle">
        <source>The computer does not go to sleep on its own while downloads run</source>
        <translation>Il computer non va in sospensione da solo finché ci sono download in corso</translation>
    </message>
    <message id="settings_keep_awake_title">
        <source>Keep the computer awake while downloading</source>
        <translation>Mantieni attivo il computer durante i download</translation>
    </message>
    <message id="settings_language_subtitle">
        <source>Choose your prefered interface language</source>
        <translation>Scegli la lingua dell'interfaccia che preferisci</translation>
    </message>
    <message id="settings_language_title">
        <source>Language</source>
        <translation>Lingua</translation>
    </message>
    <message id="settings_light">
        <source>Light</source>
        <translation>Chiaro</translation>
    </message>
    <message id="settings_network">
        <source>Network</source>
        <translation>Rete</translation>
    </message>
    <message id="settings_network_link">
        <source>NETWORK</source>
        <translation>RETE</translation>
    </message>
    <message id="settings_notifications_subtitle">
        <source>Tell me when an album is downloaded or fails while the window is in the background</source>
        <translation>Avvisami quando un album viene scaricato o non riesce mentre la finestra è in background</translation>
    </message>
    <message id="settings_notifications_title">
        <source>Notifications</source>
        <translation>Notifiche</translation>
    </message>
    <message id="settings_open_automatically_subtitle">
        <source>Open Downloader automatically after you log into your computer</source>
        <translation>Apri Zembra Downloader automaticamente all'accesso al computer</translation>
    </message>
    <message id="settings_open_automatically_title">
        <source>Open automatically</source>
        <translation>Apri automaticamente</translation>
    </message>
    <message id="settings_seperate_files_subtitle">
        <source>Choose if you want album covers to be downloaded as separate files</source>
        <translation>Scegli se scaricare le copertine degli album come file separati</translation>
    </message>
    <message id="settings_seperate_files_title">
        <source>Download album covers as separate files</source>
        <translation>Scarica le copertine come file separati</translation>
    </message>
    <message id="settings_simulation_subtitle">
        <source>Choose how many downloads can occur at the same time</source>
        <translation>Scegli quanti download possono avvenire contemporaneamente</translation>
    </message>
    <message id="settings_simulation_title">
        <source>N° of simultanious downloads</source>
        <translation>N. di download simultanei</translation>
    </message>
    <message id="settings_store_location_subtitle">
        <source>Select your preferred download folder</source>
        <translation>Seleziona la cartella di download che preferisci</translation>
    </message>
    <message id="settings_store_location_title">
        <source>Storage location</source>
        <translation>Posizione di archiviazione</translation>
    </message>
    <message id="settings_system">
        <source>System</source>
        <translation>Sistema</translation>
    </message>
    <message id="settings_theme_subtitle">
        <source>Choose your prefered interface theme</source>
        <translation>Scegli il tema dell'interfaccia che preferisci</translation>
    </message>
    <message id="settings_theme_title">
        <source>Theme</source>
        <translation>Tema</translation>
    </message>
    <message id="settings_title">
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message id="sleep_inhibit_reason">
        <source>Downloading music</source>
        <translation>Download di musica in corso</translation>
    </message>
    <message id="splash_desc">
        <source>We are currently analysing and preparing your request, so please be patient.</source>
        <translation>Stiamo analizzando e preparando la tua richiesta, attendi qualche istante.</translation>
    </message>
    <message id="splash_label">
        <source>Data synchronization...</source>
        <translation>Sincronizzazione dei dati...</translation>
    </message>
    <message id="state_adding_metadata">
        <source>Adding infos</source>
        <translation>Aggiunta informazioni</translation>
    </message>
    <message id="state_canceled">
        <source>Canceled</source>
        <translation>Annullato</translation>
    </message>
    <message id="state_converting">
        <source>Converting</source>
        <translation>Conversione</translation>
    </message>
    <message id="state_downloaded">
        <source>Downloaded</source>
        <translation>Scaricato</translation>
    </message>
    <message id="state_downloading">
        <source>Downloading</source>
        <translation>In download</translation>
    </message>
    <message id="state_error">
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message id="state_in_progress">
        <source>In progress</source>
        <translation>In corso</translation>
    </message>
    <message id="state_paused">
        <source>Paused</source>
        <translation>In pausa</translation>
    </message>
    <message id="state_queued">
        <source>Ready</source>
        <translation>Pronto</translation>
    </message>
    <message id="state_ready">
        <source>Finish</source>
        <translation>Completato</translation>
    </message>
    <message id="status_icon_albums">
        <source>Albums in progress: %1</source>
        <translation>Album in corso: %1</translation>
    </message>
    <message id="status_icon_progress">
        <source>Downloaded: %1%</source>
        <translation>Scaricato: %1%</translation>
    </message>
    <message id="status_icon_show">
        <source>Show</source>
        <translation>Mostra</translation>
    </message>
    <message id="state_waiting_store">
        <source>Waiting for the store… %1</source>
        <translation>In attesa del negozio… %1</translation>
    </message>
    <message id="subtitle_add_download">
        <source>Choose the format and destination folder, then add your downloads to the queue.</source>
        <translation>Scegli il formato e la cartella di destinazione, quindi aggiungi i download alla coda.</translation>
    </message>
    <message id="toast_albums_added">
        <source>products added</source>
        <translation>prodotti aggiunti</translation>
    </message>
    <message id="toast_albums_added_info">
        <source>Info</source>
        <translation>Informazioni</translation>
    </message>
    <message id="toast_not_link_message">
        <source>Paste or drop the zmb: link of a purchase from the Zembra store.</source>
        <translation>Incolla o trascina qui il link zmb: di un acquisto nello store Zembra.</translation>
    </message>
    <message id="toast_not_link_title">
        <source>Not a purchase link</source>
        <translation>Non è un link di acquisto</translation>
    </message>
    <message id="version_number">
        <source>Version number</source>
        <translation>Numero di versione</translation>
    </message>
    <message id="version_title">
        <source>Version</source>
        <translation>Versione</translation>
    </message>
</context>
</TS>
