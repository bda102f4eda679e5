<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name></name>
    <message id="a11y_collapse">
        <source>Hide details</source>
        <translation>Ocultar detalles</translation>
    </message>
    <message id="a11y_expand">
        <source>Show details</source>
        <translation>Mostrar detalles</translation>
    </message>
    <message id="a11y_open_folder">
        <source>Open folder</source>
        <translation>Abrir carpeta</translation>
    </message>
    <message id="a11y_remove">
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message id="a11y_retry">
        <source>Retry</source>
        <translation>Reintentar</translation>
    </message>
    <message id="a11y_sort">
        <source>Sort</source>
        <translation>Ordenar</translation>
    </message>
    <message id="a11y_window_close">
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message id="a11y_window_maximize">
        <source>Maximize</source>
        <translation>Maximizar</translation>
    </message>
    <message id="a11y_window_minimize">
        <source>Minimize</source>
        <translation>Minimizar</translation>
    </message>
    <message id="a11y_window_restore">
        <source>Restore</source>
        <translation>Restaurar</translation>
    </message>
    <message id="about_us">
        <source>ABOUT US</source>
        <translation>Acerca de nosotros</translation>
    </message>
    <message id="add_download">
        <source>Add content to download</source>
        <translation>Añadir contenido para descargar</translation>
    </message>
    <message id="awaiting_already_downloaded">
        <source>Already downloaded</source>
        <translation>Ya descargado</translation>
    </message>
    <message id="awaiting_download_again">
        <source>Download again</source>
        <translation>Descargar de nuevo</translation>
    </message>
    <message id="awaiting_format_please_select">
        <source>Please select</source>
        <translation>Seleccione</translation>
    </message>
    <message id="branding_title">
        <source>Zembra</source>
        <translation>Zembra</translation>
    </message>
    <message id="btn_add_to_queue">
        <source>Add to queue</source>
        <translation>Añadir a la cola</translation>
    </message>
    <message id="btn_browse">
        <source>BROWSE</source>
        <translation>EXAMINAR</translation>
    </message>
    <message id="btn_cancel">
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message id="btn_clear_queue">
        <source>Clear the queue</source>
        <translation>Vaciar la cola</translation>
    </message>
    <message id="btn_keep_downloading">
        <source>Keep downloading</source>
        <translation>Seguir descargando</translation>
    </message>
    <message id="btn_pause_download">
        <source>Pause download</source>
        <translation>Pausar la descarga</translation>
    </message>
    <message id="btn_quit">
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message id="btn_remove_finished">
        <source>Empty downloaded content</source>
        <translation>Quitar el contenido descargado</translation>
    </message>
    <message id="btn_resume_download">
        <source>Resume download</source>
        <translation>Reanudar la descarga</translation>
    </message>
    <message id="btn_start_download">
        <source>Start download</source>
        <translation>Iniciar la descarga</translation>
    </message>
    <message id="cd_title">
        <source>CD %1</source>
        <translation>CD %1</translation>
    </message>
    <message id="copyright">
        <source>© 2026 Zembra. All rights reserved.</source>
        <translation>© 2026 Zembra. Todos los derechos reservados.</translation>
    </message>
    <message id="copyright_title">
        <source>Copyright</source>
        <translation>Derechos de autor</translation>
    </message>
    <message id="dialog_clear_queue_desc">
        <source>All albums will be removed from the download queue. Files already downloaded stay on your disk.</source>
        <translation>Se quitarán todos los álbumes de la cola de descargas. Los archivos ya descargados se quedan en tu disco.</translation>
    </message>
    <message id="dialog_clear_queue_title">
        <source>Do you want to clear the queue ?</source>
        <translation>¿Quieres vaciar la cola?</translation>
    </message>
    <message id="dialog_folder_not_writable_desc">
        <source>The folder "%1" cannot be written. Please choose another download folder.</source>
        <translation>No se puede escribir en la carpeta «%1». Elige otra carpeta de descarga.</translation>
    </message>
    <message id="dialog_folder_not_writable_title">
        <source>Folder not writable</source>
        <translation>No se puede escribir en la carpeta</translation>
    </message>
    <message id="dialog_links_unavailable_desc">
        <source>Purchase links opened while Zembra Downloader runs cannot reach it. Quit the application and start it again to receive them.</source>
        <translation>Los enlaces de compra abiertos mientras Zembra Downloader está en marcha no llegan a la aplicación. Ciérrala y vuelve a iniciarla para recibirlos.</translation>
    </message>
    <message id="dialog_links_unavailable_title">
        <source>Links cannot be received</source>
        <translation>No se pueden recibir enlaces</translation>
    </message>
    <message id="dialog_new_update_desc">
        <source>A new version of the application is available. To take advantage of our new features, please click on "OK" and wait for the application to restart.</source>
        <translation>Hay una nueva versión de la aplicación disponible. Para aprovechar nuestras nuevas funciones, haz clic en «OK» y espera a que la aplicación se reinicie.</translation>
    </message>
    <message id="dialog_new_update_title">
        <source>New update available !</source>
        <translation>¡Nueva actualización disponible!</translation>
    </message>
    <message id="dialog_quit_downloading_desc">
        <source>The downloads under way stop now. They resume where they left off the next time you start Zembra Downloader.</source>
        <translation>Las descargas en curso se detienen ahora. Se reanudarán donde se quedaron la próxima vez que inicies Zembra Downloader.</translation>
    </message>
    <message id="dialog_quit_downloading_title">
        <source>Quit while downloading?</source>
        <translation>¿Salir durante la descarga?</translation>
    </message>
    <message id="dialog_update_cli">
        <source>A newer version is published; start the application with a window to install it.</source>
        <translation>Hay una versión más reciente. Inicia la aplicación con ventana para instalarla.</translation>
    </message>
    <message id="download_error">
        <source>Download error</source>
        <translation>Error de descarga</translation>
    </message>
    <message id="download_error_text">
        <source>Download of the product data failed</source>
        <translation>No se han podido descargar los datos del producto</translation>
    </message>
    <message id="error_connect_desc">
        <source>Unable to connect to the server, please check your internet connection and retry.</source>
        <translation>No se puede conectar con el servidor. Comprueba tu conexión a internet y vuelve a intentarlo.</translation>
    </message>
    <message id="error_connect_title">
        <source>Connection error</source>
        <translation>Error de conexión</translation>
    </message>
    <message id="first_launch_select_audio_format_item_settings">
        <source>Choose your format</source>
        <translation>Elige tu formato</translation>
    </message>
    <message id="first_launch_select_audio_format_message">
        <source>Please choose an audio format in order to continue</source>
        <translation>Elige un formato de audio para continuar</translation>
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
        <translation>Calidad CD</translation>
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
        <translation>Sin pérdida</translation>
    </message>
    <message id="format_lossy">
        <source>Lossy</source>
        <translation>Con pérdida</translation>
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
        <translation>Gestiona el contenido que vas a descargar</translation>
    </message>
    <message id="home_dl_queue_desc">
        <source>Manage and track the progress of your downloads</source>
        <translation>Gestiona tus descargas y sigue su progreso</translation>
    </message>
    <message id="home_dl_queue_title">
        <source>Download Queue</source>
        <translation>Cola de descargas</translation>
    </message>
    <message id="home_grid_empty_go_to_shop">
        <source>Please go back to our Shop or Application to select content to download.</source>
        <translation>Vuelve a nuestra tienda o aplicación para seleccionar el contenido que quieras descargar.</translation>
    </message>
    <message id="home_grid_empty_no_dl">
        <source>Your download queue is empty.</source>
        <translation>Tu cola de descargas está vacía.</translation>
    </message>
    <message id="home_grid_format">
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message id="home_grid_quality">
        <source>Quality</source>
        <translation>Calidad</translation>
    </message>
    <message id="home_grid_size">
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message id="home_grid_status">
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message id="home_grid_title">
        <source>Title</source>
        <translation>Título</translation>
    </message>
    <message id="home_grid_tracks">
        <source>Tracks</source>
        <translation>Pistas</translation>
    </message>
    <message id="home_pref_folder">
        <source>Download folder</source>
        <translation>Carpeta de descarga</translation>
    </message>
    <message id="legal_notice">
        <source>Legal notice of Zembra</source>
        <translation>Aviso legal de Zembra</translation>
    </message>
    <message id="legal_url">
        <source>/us-en/legal/mentions</source>
        <translation>/es-es/legal/mentions</translation>
    </message>
    <message id="notenoughdiskspace">
        <source>Disk space is insufficient for this download.</source>
        <translation>No hay suficiente espacio en disco para esta descarga.</translation>
    </message>
    <message id="notify_action_show">
        <source>Show downloads</source>
        <translation>Mostrar las descargas</translation>
    </message>
    <message id="notify_album_done_title">
        <source>Album downloaded</source>
        <translation>Álbum descargado</translation>
    </message>
    <message id="notify_album_error_body">
        <source>%1 could not be downloaded completely. Open the queue to retry it.</source>
        <translation>%1 no se ha podido descargar por completo. Abre la cola para volver a intentarlo.</translation>
    </message>
    <message id="notify_album_error_title">
        <source>Album not downloaded</source>
        <translation>Álbum no descargado</translation>
    </message>
    <message id="notify_all_done_body">
        <source>Every album in the queue has been downloaded.</source>
        <translation>Se han descargado todos los álbumes de la cola.</translation>
    </message>
    <message id="notify_all_done_errors_body">
        <source>Some albums could not be downloaded. Open the queue to retry them.</source>
        <translation>Algunos álbumes no se han podido descargar. Abre la cola para volver a intentarlo.</translation>
    </message>
    <message id="notify_all_done_title">
        <source>All downloads finished</source>
        <translation>Todas las descargas han terminado</translation>
    </message>
    <message id="notify_background_body">
        <source>Zembra Downloader keeps running in the panel. Click its icon to open the window again.</source>
        <translation>Zembra Downloader sigue en marcha en el panel. Haz clic en su icono para volver a abrir la ventana.</translation>
    </message>
    <message id="notify_background_title">
        <source>Downloads continue in the background</source>
        <translation>Las descargas continúan en segundo plano</translation>
    </message>
    <message id="ok">
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message id="queue_speed">
        <source>%1/s</source>
        <translation>%1/s</translation>
    </message>
    <message id="queue_time_left">
        <source>%1 left</source>
        <translation>quedan %1</translation>
    </message>
    <message id="settings_album_done_placeholder">
        <source>For example: /usr/local/bin/refresh-library</source>
        <translation>Por ejemplo: /usr/local/bin/refresh-library</translation>
    </message>
    <message id="settings_album_done_subtitle">
        <source>Run after each finished album, with its folder, title and artist as arguments</source>
        <translation>Se ejecuta tras cada álbum terminado, con su carpeta, título y artista como argumentos</translation>
    </message>
    <message id="settings_album_done_title">
        <source>Command after each album</source>
        <translation>Comando tras cada álbum</translation>
    </message>
    <message id="settings_application">
        <source>Application</source>
        <translation>Aplicación</translation>
    </message>
    <message id="settings_application_link">
        <source>APPLICATION &amp; INTERFACE</source>
        <translation>APLICACIÓN E INTERFAZ</translation>
    </message>
    <message id="settings_audio_format_subtitle">
        <source>Select the audio format you prefer for downloading</source>
        <translation>Selecciona el formato de audio que prefieras para tus descargas</translation>
    </message>
    <message id="settings_audio_format_title">
        <source>Default audio format</source>
        <translation>Formato de audio predeterminado</translation>
    </message>
    <message id="settings_browse">
        <source>Browse</source>
        <translation>Examinar</translation>
    </message>
    <message id="settings_dark">
        <source>Dark</source>
        <translation>Oscuro</translation>
    </message>
    <message id="settings_download">
        <source>Download</source>
        <translation>Descarga</translation>
    </message>
    <message id="settings_download_concurrent_downloads">
        <source>Simultaneous downloads</source>
        <translation>Descargas simultáneas</translation>
    </message>
    <message id="settings_download_link">
        <source>DOWNLOAD</source>
        <translation>DESCARGA</translation>
    </message>
    <message id="settings_goodies_subtitle">
        <source>Choose if you want to download content like booklets, videos, etc...</source>
        <translation>Elige si quieres descargar contenido como libretos, vídeos, etc.</translation>
    </message>
    <message id="settings_goodies_title">
        <source>Download album goodies</source>
        <translation>Descargar los extras del álbum</translation>
    </message>
    <message id="settings_keep_awake_subtitle">
        <source>The computer does not go to sleep on its own while downloads run</source>
        <translation>El ordenador no entra en reposo por sí solo mientras haya descargas en curso</translation>
    </message>
    <message id="settings_keep_awake_title">
        <source>Keep the computer awake while downloading</source>
        <translation>Mantener el ordenador activo durante las descargas</translation>
    </message>
    <message id="settings_language_subtitle">
        <source>Choose your prefered interface language</source>
        <translation>Elige el idioma de la interfaz que prefieras</translation>
    </message>
    <message id="settings_language_title">
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message id="settings_light">
        <source>Light</source>
        <translation>Claro</translation>
    </message>
    <message id="settings_network">
        <source>Network</source>
        <translation>Red</translation>
    </message>
    <message id="settings_network_link">
        <source>NETWORK</source>
        <translation>RED</translation>
    </message>
    <message id="settings_notifications_subtitle">
        <source>Tell me when an album is downloaded or fails while the window is in the background</source>
        <translation>Avisarme cuando un álbum se descargue o falle mientras la ventana está en segundo plano</translation>
    </message>
    <message id="settings_notifications_title">
        <source>Notifications</source>
        <translation>Notificaciones</translation>
    </message>
    <message id="settings_open_automatically_subtitle">
        <source>Open Downloader automatically after you log into your computer</source>
        <translation>Abrir Zembra Downloader automáticamente al iniciar sesión en el ordenador</translation>
    </message>
    <message id="settings_open_automatically_title">
        <source>Open automatically</source>
        <translation>Abrir automáticamente</translation>
    </message>
    <message id="settings_seperate_files_subtitle">
        <source>Choose if you want album covers to be downloaded as separate files</source>
        <translation>Elige si quieres descargar las portadas de los álbumes como archivos independientes</translation>
    </message>
    <message id="settings_seperate_files_title">
        <source>Download album covers as separate files</source>
        <translation>Descargar las portadas como archivos independientes</translation>
    </message>
    <message id="settings_simulation_subtitle">
        <source>Choose how many downloads can occur at the same time</source>
        <translation>Elige cuántas descargas pueden realizarse a la vez</translation>
    </message>
    <message id="settings_simulation_title">
        <source>N° of simultanious downloads</source>
        <translation>N.º de descargas simultáneas</translation>
    </message>
    <message id="settings_store_location_subtitle">
        <source>Select your preferred download folder</source>
        <translation>Selecciona tu carpeta de descarga preferida</translation>
    </message>
    <message id="settings_store_location_title">
        <source>Storage location</source>
        <translation>Ubicación de almacenamiento</translation>
    </message>
    <message id="settings_system">
        <source>System</source>
        <translation>Sistema</translation>
    </message>
    <message id="settings_theme_subtitle">
        <source>Choose your prefered interface theme</source>
        <translation>Elige el tema de la interfaz que prefieras</translation>
    </message>
    <message id="settings_theme_title">
        <source>Theme</source>
        <translation>Tema</translation>
    </message>
    <message id="settings_title">
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message id="sleep_inhibit_reason">
        <source>Downloading music</source>
        <translation>Descargando música</translation>
    </message>
    <message id="splash_desc">
        <source>We are currently analysing and preparing your request, so please be patient.</source>
        <translation>Estamos analizando y preparando tu solicitud. Ten paciencia, por favor.</translation>
    </message>
    <message id="splash_label">
        <source>Data synchronization...</source>
        <translation>Sincronizando datos...</translation>
    </message>
    <message id="state_adding_metadata">
        <source>Adding infos</source>
        <translation>Añadiendo info</translation>
    </message>
    <message id="state_canceled">
        <source>Canceled</source>
        <translation>Cancelado</translation>
    </message>
    <message id="state_converting">
        <source>Converting</source>
        <translation>Conversión</translation>
    </message>
    <message id="state_downloaded">
        <source>Downloaded</source>
        <translation>Descargado</translation>
    </message>
    <message id="state_downloading">
        <source>Downloading</source>
        <translation>Descargando</translation>
    </message>
    <message id="state_error">
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message id="state_in_progress">
        <source>In progress</source>
        <translation>En curso</translation>
    </message>
    <message id="state_paused">
        <source>Paused</source>
        <translation>En pausa</translation>
    </message>
    <message id="state_queued">
        <source>Ready</source>
        <translation>Listo</translation>
    </message>
    <message id="state_ready">
        <source>Finish</source>
        <translation>Completado</translation>
    </message>
    <message id="status_icon_albums">
        <source>Albums in progress: %1</source>
        <translation>Álbumes en curso: %1</translation>
    </message>
    <message id="status_icon_progress">
        <source>Downloaded: %1%</source>
        <translation>Descargado: %1 %</translation>
    </message>
    <message id="status_icon_show">
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
    <message id="state_waiting_store">
        <source>Waiting for the store… %1</source>
        <translation>Esperando a la tienda… %1</translation>
    </message>
    <message id="subtitle_add_download">
        <source>Choose the format and destination folder, then add your downloads to the queue.</source>
        <translation>Elige el formato y la carpeta de destino y, después, añade tus descargas a la cola.</translation>
    </message>
    <message id="toast_albums_added">
        <source>products added</source>
        <translation>productos añadidos</translation>
    </message>
    <message id="toast_albums_added_info">
        <source>Info</source>
        <translation>Información</translation>
    </message>
    <message id="toast_not_link_message">
        <source>Paste or drop the zmb: link of a purchase from the Zembra store.</source>
        <translation>Pega o arrastra aquí el enlace zmb: de una compra en la tienda Zembra.</translation>
    </message>
    <message id="toast_not_link_title">
        <source>Not a purchase link</source>
        <translation>No es un enlace de compra</translation>
    </message>
    <message id="version_number">
        <source>Version number</source>
        <translation>Número de versión</translation>
    </message>
    <message id="version_title">
        <source>Version</source>
        <translation>Versión</translation>
    </message>
</context>
</TS>
