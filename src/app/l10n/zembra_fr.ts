<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name></name>
    <message id="a11y_collapse">
        <source>Hide details</source>
        <translation>Masquer les détails</translation>
    </message>
    <message id="a11y_expand">
        <source>Show details</source>
        <translation>Afficher les détails</translation>
    </message>
    <message id="a11y_open_folder">
        <source>Open folder</source>
        <translation>Ouvrir le dossier</translation>
    </message>
    <message id="a11y_remove">
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message id="a11y_retry">
        <source>Retry</source>
        <translation>Réessayer</translation>
    </message>
    <message id="a11y_sort">
        <source>Sort</source>
        <translation>Trier</translation>
    </message>
    <message id="a11y_window_close">
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message id="a11y_window_maximize">
        <source>Maximize</source>
        <translation>Agrandir</translation>
    </message>
    <message id="a11y_window_minimize">
        <source>Minimize</source>
        <translation>Réduire</translation>
    </message>
    <message id="a11y_window_restore">
        <source>Restore</source>
        <translation>Restaurer</translation>
    </message>
    <message id="about_us">
        <source>ABOUT US</source>
        <translation>À PROPOS</translation>
    </message>
    <message id="add_download">
        <source>Add content to download</source>
        <translation>Ajouter du contenu à télécharger</translation>
    </message>
    <message id="awaiting_already_downloaded">
        <source>Already downloaded</source>
        <translation>Déjà téléchargé</translation>
    </message>
    <message id="awaiting_download_again">
        <source>Download again</source>
        <translation>Télécharger à nouveau</translation>
    </message>
    <message id="awaiting_format_please_select">
        <source>Please select</source>
        <translation>Veuillez choisir</translation>
    </message>
    <message id="branding_title">
        <source>Zembra</source>
        <translation>Zembra</translation>
    </message>
    <message id="btn_add_to_queue">
        <source>Add to queue</source>
        <translation>Ajouter à la file d'attente</translation>
    </message>
    <message id="btn_browse">
        <source>BROWSE</source>
        <translation>PARCOURIR</translation>
    </message>
    <message id="btn_cancel">
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message id="btn_clear_queue">
        <source>Clear the queue</source>
        <translation>Vider la file d'attente</translation>
    </message>
    <message id="btn_keep_downloading">
        <source>Keep downloading</source>
        <translation>Continuer le téléchargement</translation>
    </message>
    <message id="btn_pause_download">
        <source>Pause download</source>
        <translation>Mettre le téléchargement en pause</translation>
    </message>
    <message id="btn_quit">
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message id="btn_remove_finished">
        <source>Empty downloaded content</source>
        <translation>Retirer le contenu téléchargé</translation>
    </message>
    <message id="btn_resume_download">
        <source>Resume download</source>
        <translation>Reprendre le téléchargement</translation>
    </message>
    <message id="btn_start_download">
        <source>Start download</source>
        <translation>Lancer le téléchargement</translation>
    </message>
    <message id="cd_title">
        <source>CD %1</source>
        <translation>CD %1</translation>
    </message>
    <message id="copyright">
        <source>© 2026 Zembra. All rights reserved.</source>
        <translation>© 2026 Zembra. Tous droits réservés.</translation>
    </message>
    <message id="copyright_title">
        <source>Copyright</source>
        <translation>Copyright</translation>
    </message>
    <message id="dialog_clear_queue_desc">
        <source>All albums will be removed from the download queue. Files already downloaded stay on your disk.</source>
        <translation>Tous les albums seront retirés de la file de téléchargement. Les fichiers déjà téléchargés restent sur votre disque.</translation>
    </message>
    <message id="dialog_clear_queue_title">
        <source>Do you want to clear the queue ?</source>
        <translation>Voulez-vous vider la file d'attente ?</translation>
    </message>
    <message id="dialog_folder_not_writable_desc">
        <source>The folder "%1" cannot be written. Please choose another download folder.</source>
        <translation>Impossible d'écrire dans le dossier « %1 ». Veuillez choisir un autre dossier de téléchargement.</translation>
    </message>
    <message id="dialog_folder_not_writable_title">
        <source>Folder not writable</source>
        <translation>Dossier non accessible en écriture</translation>
    </message>
    <message id="dialog_links_unavailable_desc">
        <source>Purchase links opened while Zembra Downloader runs cannot reach it. Quit the application and start it again to receive them.</source>
        <translation>Les liens d'achat ouverts pendant que Zembra Downloader fonctionne ne peuvent pas lui parvenir. Veuillez quitter l'application et la relancer pour les recevoir.</translation>
    </message>
    <message id="dialog_links_unavailable_title">
        <source>Links cannot be received</source>
        <translation>Impossible de recevoir les liens</translation>
    </message>
    <message id="dialog_new_update_desc">
        <source>A new version of the application is available. To take advantage of our new features, please click on "OK" and wait for the application to restart.</source>
        <translation>Une nouvelle version de l'application est disponible. Pour profiter de nos nouvelles fonctionnalités, veuillez cliquer sur « OK » et attendre le redémarrage de l'application.</translation>
    </message>
    <message id="dialog_new_update_title">
        <source>New update available !</source>
        <translation>Nouvelle mise à jour disponible !</translation>
    </message>
    <message id="dialog_quit_downloading_desc">
        <source>The downloads under way stop now. They resume where they left off the next time you start Zembra Downloader.</source>
        <translation>Les téléchargements en cours s'arrêtent maintenant. Ils reprendront là où ils en étaient au prochain démarrage de Zembra Downloader.</translation>
    </message>
    <message id="dialog_quit_downloading_title">
        <source>Quit while downloading?</source>
        <translation>Quitter pendant le téléchargement ?</translation>
    </message>
    <message id="dialog_update_cli">
        <source>A newer version is published; start the application with a window to install it.</source>
        <translation>Une version plus récente est disponible ; lancez l'application avec une fenêtre pour l'installer.</translation>
    </message>
    <message id="download_error">
        <source>Download error</source>
        <translation>Erreur de téléchargement</translation>
    </message>
    <message id="download_error_text">
        <source>Download of the product data failed</source>
        <translation>Le téléchargement des données du produit a échoué</translation>
    </message>
    <message id="error_connect_desc">
        <source>Unable to connect to the server, please check your internet connection and retry.</source>
        <translation>Impossible de se connecter au serveur, veuillez vérifier votre connexion Internet et réessayer.</translation>
    </message>
    <message id="error_connect_title">
        <source>Connection error</source>
        <translation>Erreur de connexion</translation>
    </message>
    <message id="first_launch_select_audio_format_item_settings">
        <source>Choose your format</source>
        <translation>Choisissez votre format</translation>
    </message>
    <message id="first_launch_select_audio_format_message">
        <source>Please choose an audio format in order to continue</source>
        <translation>Veuillez choisir un format audio pour continuer</translation>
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
        <translation>Qualité CD</translation>
    </message>
    <message id="format_flac">
        <source>FLAC</source>
        <translation>FLAC (recommandé)</translation>
    </message>
    <message id="format_flac_cd">
        <source>FLAC</source>
        <translation>FLAC</translation>
    </message>
    <message id="format_lossless">
        <source>Lossless</source>
        <translation>Sans perte</translation>
    </message>
    <message id="format_lossy">
        <source>Lossy</source>
        <translation>Avec perte</translation>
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
        <translation>Gérer le contenu à télécharger</translation>
    </message>
    <message id="home_dl_queue_desc">
        <source>Manage and track the progress of your downloads</source>
        <translation>Gérez vos téléchargements et suivez leur progression</translation>
    </message>
    <message id="home_dl_queue_title">
        <source>Download Queue</source>
        <translation>File de téléchargement</translation>
    </message>
    <message id="home_grid_empty_go_to_shop">
        <source>Please go back to our Shop or Application to select content to download.</source>
        <translation>Veuillez retourner sur notre boutique ou notre application pour sélectionner du contenu à télécharger.</translation>
    </message>
    <message id="home_grid_empty_no_dl">
        <source>Your download queue is empty.</source>
        <translation>Votre file de téléchargement est vide.</translation>
    </message>
    <message id="home_grid_format">
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message id="home_grid_quality">
        <source>Quality</source>
        <translation>Qualité</translation>
    </message>
    <message id="home_grid_size">
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message id="home_grid_status">
        <source>Status</source>
        <translation>Statut</translation>
    </message>
    <message id="home_grid_title">
        <source>Title</source>
        <translation>Titre</translation>
    </message>
    <message id="home_grid_tracks">
        <source>Tracks</source>
        <translation>Pistes</translation>
    </message>
    <message id="home_pref_folder">
        <source>Download folder</source>
        <translation>Dossier de téléchargement</translation>
    </message>
    <message id="legal_notice">
        <source>Legal notice of Zembra</source>
        <translation>Mentions légales de Zembra</translation>
    </message>
    <message id="legal_url">
        <source>/us-en/legal/mentions</source>
        <translation>/fr-fr/legal/mentions</translation>
    </message>
    <message id="notenoughdiskspace">
        <source>Disk space is insufficient for this download.</source>
        <translation>L'espace disque est insuffisant pour ce téléchargement.</translation>
    </message>
    <message id="notify_action_show">
        <source>Show downloads</source>
        <translation>Afficher les téléchargements</translation>
    </message>
    <message id="notify_album_done_title">
        <source>Album downloaded</source>
        <translation>Album téléchargé</translation>
    </message>
    <message id="notify_album_error_body">
        <source>%1 could not be downloaded completely. Open the queue to retry it.</source>
        <translation>%1 n'a pas pu être téléchargé entièrement. Ouvrez la file d'attente pour réessayer.</translation>
    </message>
    <message id="notify_album_error_title">
        <source>Album not downloaded</source>
        <translation>Album non téléchargé</translation>
    </message>
    <message id="notify_all_done_body">
        <source>Every album in the queue has been downloaded.</source>
        <translation>Tous les albums de la file d'attente ont été téléchargés.</translation>
    </message>
    <message id="notify_all_done_errors_body">
        <source>Some albums could not be downloaded. Open the queue to retry them.</source>
        <translation>Certains albums n'ont pas pu être téléchargés. Ouvrez la file d'attente pour réessayer.</translation>
    </message>
    <message id="notify_all_done_title">
        <source>All downloads finished</source>
        <translation>Tous les téléchargements sont terminés</translation>
    </message>
    <message id="notify_background_body">
        <source>Zembra Downloader keeps running in the panel. Click its icon to open the window again.</source>
        <translation>Zembra Downloader continue de fonctionner dans le panneau. Cliquez sur son icône pour rouvrir la fenêtre.</translation>
    </message>
    <message id="notify_background_title">
        <source>Downloads continue in the background</source>
        <translation>Les téléchargements continuent en arrière-plan</translation>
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
        <translation>%1 restantes</translation>
    </message>
    <message id="settings_album_done_placeholder">
        <source>For example: /usr/local/bin/refresh-library</source>
        <translation>Par exemple : /usr/local/bin/refresh-library</translation>
    </message>
    <message id="settings_album_done_subtitle">
        <source>Run after each finished album, with its folder, title and artist as arguments</source>
        <translation>Exécutée après chaque album terminé, avec son dossier, son titre et son artiste comme arguments</translation>
    </message>
    <message id="settings_album_done_title">
        <source>Command after each album</source>
        <translation>Commande après chaque album</translation>
    </message>
    <message id="settings_application">
        <source>Application</source>
        <translation>Application</translation>
    </message>
    <message id="settings_application_link">
        <source>APPLICATION &amp; INTERFACE</source>
        <translation>APPLICATION ET INTERFACE</translation>
    </message>
    <message id="settings_audio_format_subtitle">
        <source>Select the audio format you prefer for downloading</source>
        <translation>Sélectionnez le format audio que vous préférez pour vos téléchargements</translation>
    </message>
    <message id="settings_audio_format_title">
        <source>Default audio format</source>
        <translation>Format audio par défaut</translation>
    </message>
    <message id="settings_browse">
        <source>Browse</source>
        <translation>Parcourir</translation>
    </message>
    <message id="settings_dark">
        <source>Dark</source>
        <translation>Sombre</translation>
    </message>
    <message id="settings_download">
        <source>Download</source>
        <translation>Téléchargement</translation>
    </message>
    <message id="settings_download_concurrent_downloads">
        <source>Simultaneous downloads</source>
        <translation>Téléchargements simultanés</translation>
    </message>
    <message id="settings_download_link">
        <source>DOWNLOAD</source>
        <translation>TÉLÉCHARGEMENT</translation>
    </message>
    <message id="settings_goodies_subtitle">
        <source>Choose if you want to download content like booklets, videos, etc...</source>
        <translation>Choisissez si vous souhaitez télécharger des contenus comme les livrets, les vidéos, etc.</translation>
    </message>
    <message id="settings_goodies_title">
        <source>Download album goodies</source>
        <translation>Télécharger les bonus de l'album</translation>
    </message>
    <message id="settings_keep_awake_subtitle">
        <source>The computer does not go to sleep on its own while downloads run</source>
        <translation>L'ordinateur ne se met pas en veille de lui-même tant que des téléchargements sont en cours</translation>
    </message>
    <message id="settings_keep_awake_title">
        <source>Keep the computer awake while downloading</source>
        <translation>Empêcher la mise en veille pendant les téléchargements</translation>
    </message>
    <message id="settings_language_subtitle">
        <source>Choose your prefered interface language</source>
        <translation>Choisissez votre langue d'interface préférée</translation>
    </message>
    <message id="settings_language_title">
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message id="settings_light">
        <source>Light</source>
        <translation>Clair</translation>
    </message>
    <message id="settings_network">
        <source>Network</source>
        <translation>Réseau</translation>
    </message>
    <message id="settings_network_link">
        <source>NETWORK</source>
        <translation>RÉSEAU</translation>
    </message>
    <message id="settings_notifications_subtitle">
        <source>Tell me when an album is downloaded or fails while the window is in the background</source>
        <translation>M'avertir lorsqu'un album est téléchargé ou échoue pendant que la fenêtre est en arrière-plan</translation>
    </message>
    <message id="settings_notifications_title">
        <source>Notifications</source>
        <translation>Notifications</translation>
    </message>
    <message id="settings_open_automatically_subtitle">
        <source>Open Downloader automatically after you log into your computer</source>
        <translation>Ouvrir Zembra Downloader automatiquement au démarrage de l'ordinateur</translation>
    </message>
    <message id="settings_open_automatically_title">
        <source>Open automatically</source>
        <translation>Ouverture automatique</translation>
    </message>
    <message id="settings_seperate_files_subtitle">
        <source>Choose if you want album covers to be downloaded as separate files</source>
        <translation>Choisissez si vous souhaitez télécharger les pochettes d'album dans des fichiers séparés</translation>
    </message>
    <message id="settings_seperate_files_title">
        <source>Download album covers as separate files</source>
        <translation>Télécharger les pochettes dans des fichiers séparés</translation>
    </message>
    <message id="settings_simulation_subtitle">
        <source>Choose how many downloads can occur at the same time</source>
        <translation>Choisissez combien de téléchargements peuvent avoir lieu en même temps</translation>
    </message>
    <message id="settings_simulation_title">
        <source>N° of simultanious downloads</source>
        <translation>Nombre de téléchargements simultanés</translation>
    </message>
    <message id="settings_store_location_subtitle">
        <source>Select your preferred download folder</source>
        <translation>Sélectionnez votre dossier de téléchargement préféré</translation>
    </message>
    <message id="settings_store_location_title">
        <source>Storage location</source>
        <translation>Emplacement de stockage</translation>
    </message>
    <message id="settings_system">
        <source>System</source>
        <translation>Système</translation>
    </message>
    <message id="settings_theme_subtitle">
        <source>Choose your prefered interface theme</source>
        <translation>Choisissez votre thème d'interface préféré</translation>
    </message>
    <message id="settings_theme_title">
        <source>Theme</source>
        <translation>Thème</translation>
    </message>
    <message id="settings_title">
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message id="sleep_inhibit_reason">
        <source>Downloading music</source>
        <translation>Téléchargement de musique en cours</translation>
    </message>
    <message id="splash_desc">
        <source>We are currently analysing and preparing your request, so please be patient.</source>
        <translation>Nous analysons et préparons actuellement votre demande, merci de patienter.</translation>
    </message>
    <message id="splash_label">
        <source>Data synchronization...</source>
        <translation>Synchronisation des données...</translation>
    </message>
    <message id="state_adding_metadata">
        <source>Adding infos</source>
        <translation>Ajout d'informations</translation>
    </message>
    <message id="state_canceled">
        <source>Canceled</source>
        <translation>Annulé</translation>
    </message>
    <message id="state_converting">
        <source>Converting</source>
        <translation>Conversion</translation>
    </message>
    <message id="state_downloaded">
        <source>Downloaded</source>
        <translation>Téléchargé</translation>
    </message>
    <message id="state_downloading">
        <source>Downloading</source>
        <translation>Téléchargement</translation>
    </message>
    <message id="state_error">
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message id="state_in_progress">
        <source>In progress</source>
        <translation>En cours</translation>
    </message>
    <message id="state_paused">
        <source>Paused</source>
        <translation>En pause</translation>
    </message>
    <message id="state_queued">
        <source>Ready</source>
        <translation>Prêt</translation>
    </message>
    <message id="state_ready">
        <source>Finish</source>
        <translation>Terminé</translation>
    </message>
    <message id="state_waiting_store">
        <source>Waiting for the store… %1</source>
        <translation>En attente de la boutique… %1</translation>
    </message>
    <message id="status_icon_albums">
        <source>Albums in progress: %1</source>
        <translation>Albums en cours : %1</translation>
    </message>
    <message id="status_icon_progress">
        <source>Downloaded: %1%</source>
        <translation>Téléchargé : %1 %</translation>
    </message>
    <message id="status_icon_show">
        <source>Show</source>
        <translation>Afficher</translation>
    </message>
    <message id="subtitle_add_download">
        <source>Choose the format and destination folder, then add your downloads to the queue.</source>
        <translation>Choisissez le format et le dossier de destination, puis ajoutez vos téléchargements à la file d'attente.</translation>
    </message>
    <message id="toast_albums_added">
        <source>products added</source>
        <translation>produits ajoutés</translation>
    </message>
    <message id="toast_albums_added_info">
        <source>Info</source>
        <translation>Information</translation>
    </message>
    <message id="toast_not_link_message">
        <source>Paste or drop the zmb: link of a purchase from the Zembra store.</source>
        <translation>Collez ou déposez ici le lien zmb: d'un achat sur la boutique Zembra.</translation>
    </message>
    <message id="toast_not_link_title">
        <source>Not a purchase link</source>
        <translation>Ce n'est pas un lien d'achat</translation>
    </message>
    <message id="version_number">
        <source>Version number</source>
        <translation>Numéro de version</translation>
    </message>
    <message id="version_title">
        <source>Version</source>
        <translation>Version</translation>
    </message>
</context>
</TS>
