<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt" sourcelanguage="en">
<context>
    <name></name>
    <message id="a11y_collapse">
        <source>Hide details</source>
        <translation>Ocultar detalhes</translation>
    </message>
    <message id="a11y_expand">
        <source>Show details</source>
        <translation>Mostrar detalhes</translation>
    </message>
    <message id="a11y_open_folder">
        <source>Open folder</source>
        <translation>Abrir pasta</translation>
    </message>
    <message id="a11y_remove">
        <source>Remove</source>
        <translation>Remover</translation>
    </message>
    <message id="a11y_retry">
        <source>Retry</source>
        <translation>Tentar novamente</translation>
    </message>
    <message id="a11y_sort">
        <source>Sort</source>
        <translation>Ordenar</translation>
    </message>
    <message id="a11y_window_close">
        <source>Close</source>
        <translation>Fechar</translation>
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
        <translation>SOBRE NÓS</translation>
    </message>
    <message id="add_download">
        <source>Add content to download</source>
        <translation>Adicionar conteúdo para download</translation>
    </message>
    <message id="awaiting_already_downloaded">
        <source>Already downloaded</source>
        <translation>Já transferido</translation>
    </message>
    <message id="awaiting_download_again">
        <source>Download again</source>
        <translation>Transferir novamente</translation>
    </message>
    <message id="awaiting_format_please_select">
        <source>Please select</source>
        <translation>Selecione</translation>
    </message>
    <message id="branding_title">
        <source>Zembra</source>
        <translation>Zembra</translation>
    </message>
    <message id="btn_add_to_queue">
        <source>Add to queue</source>
        <translation>Adicionar à fila</translation>
    </message>
    <message id="btn_browse">
        <source>BROWSE</source>
        <translation>PROCURAR</translation>
    </message>
    <message id="btn_cancel">
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message id="btn_clear_queue">
        <source>Clear the queue</source>
        <translation>Limpar a fila</translation>
    </message>
    <message id="btn_keep_downloading">
        <source>Keep downloading</source>
        <translation>Continuar baixando</translation>
    </message>
    <message id="btn_pause_download">
        <source>Pause download</source>
        <translation>Pausar download</translation>
    </message>
    <message id="btn_quit">
        <source>Quit</source>
        <translation>Sair</translation>
    </message>
    <message id="btn_remove_finished">
        <source>Empty downloaded content</source>
        <translation>Remover o conteúdo baixado</translation>
    </message>
    <message id="btn_resume_download">
        <source>Resume download</source>
        <translation>Retomar download</translation>
    </message>
    <message id="btn_start_download">
        <source>Start download</source>
        <translation>Iniciar download</translation>
    </message>
    <message id="cd_title">
        <source>CD %1</source>
        <translation>CD %1</translation>
    </message>
    <message id="copyright">
        <source>© 2026 Zembra. All rights reserved.</source>
        <translation>© 2026 Zembra. Todos os direitos reservados.</translation>
    </message>
    <message id="copyright_title">
        <source>Copyright</source>
        <translation>Direitos autorais</translation>
    </message>
    <message id="dialog_clear_queue_desc">
        <source>All albums will be removed from the download queue. Files already downloaded stay on your disk.</source>
        <translation>Todos os álbuns serão removidos da fila de downloads. Os arquivos já baixados permanecem no seu disco.</translation>
    </message>
    <message id="dialog_clear_queue_title">
        <source>Do you want to clear the queue ?</source>
        <translation>Deseja limpar a fila?</translation>
    </message>
    <message id="dialog_folder_not_writable_desc">
        <source>The folder "%1" cannot be written. Please choose another download folder.</source>
        <translation>Não é possível gravar na pasta "%1". Escolha outra pasta de download.</translation>
    </message>
    <message id="dialog_folder_not_writable_title">
        <source>Folder not writable</source>
        <translation>Não é possível gravar na pasta</translation>
    </message>
    <message id="dialog_links_unavailable_desc">
        <source>Purchase links opened while Zembra Downloader runs cannot reach it. Quit the application and start it again to receive them.</source>
        <translation>Os links de compra abertos enquanto o Zembra Downloader está em execução não chegam até ele. Feche o aplicativo e inicie-o novamente para recebê-los.</translation>
    </message>
    <message id="dialog_links_unavailable_title">
        <source>Links cannot be received</source>
        <translation>Não é possível receber links</translation>
    </message>
    <message id="dialog_new_update_desc">
        <source>A new version of the application is available. To take advantage of our new features, please click on "OK" and wait for the application to restart.</source>
        <translation>Uma nova versão do aplicativo está disponível. Para aproveitar nossos novos recursos, clique em "OK" e aguarde a reinicialização do aplicativo.</translation>
    </message>
    <message id="dialog_new_update_title">
        <source>New update available !</source>
        <translation>Nova atualização disponível!</translation>
    </message>
    <message id="dialog_quit_downloading_desc">
        <source>The downloads under way stop now. They resume where they left off the next time you start Zembra Downloader.</source>
        <translation>Os downloads em andamento param agora. Eles continuarão de onde pararam na próxima vez que você iniciar o Zembra Downloader.</translation>
    </message>
    <message id="dialog_quit_downloading_title">
        <source>Quit while downloading?</source>
        <translation>Sair durante o download?</translation>
    </message>
    <message id="dialog_update_cli">
        <source>A newer version is published; start the application with a window to install it.</source>
        <translation>Uma versão mais recente foi publicada. Inicie o aplicativo com janela para instalá-la.</translation>
    </message>
    <message id="download_error">
        <source>Download error</source>
        <translation>Erro de download</translation>
    </message>
    <message id="download_error_text">
        <source>Download of the product data failed</source>
        <translation>Falha ao baixar os dados do produto</translation>
    </message>
    <message id="error_connect_desc">
        <source>Unable to connect to the server, please check your internet connection and retry.</source>
        <translation>Não foi possível conectar ao servidor. Verifique sua conexão com a internet e tente novamente.</translation>
    </message>
    <message id="error_connect_title">
        <source>Connection error</source>
        <translation>Erro de conexão</translation>
    </message>
    <message id="first_launch_select_audio_format_item_settings">
        <source>Choose your format</source>
        <translation>Escolha seu formato</translation>
    </message>
    <message id="first_launch_select_audio_format_message">
        <source>Please choose an audio format in order to continue</source>
        <translation>Escolha um formato de áudio para continuar</translation>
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
        <translation>Qualidade de CD</translation>
    </message>
    <message id="format_flac">
        <source>FLAC</source>
        <translation>FLAC (recomendado)</translation>
    </message>
    <message id="format_flac_cd">
        <source>FLAC</source>
        <translation>FLAC</translation>
    </message>
    <message id="format_lossless">
        <source>Lossless</source>
        <translation>Sem perdas</translation>
    </message>
    <message id="format_lossy">
        <source>Lossy</source>
        <translation>Com perdas</translation>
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
        <translation>Gerenciar o conteúdo para download</translation>
    </message>
    <message id="home_dl_queue_desc">
        <source>Manage and track the progress of your downloads</source>
        <translation>Gerencie seus downloads e acompanhe o progresso</translation>
    </message>
    <message id="home_dl_queue_title">
        <source>Download Queue</source>
        <translation>Fila de downloads</translation>
    </message>
    <message id="home_grid_empty_go_to_shop">
        <source>Please go back to our Shop or Application to select content to download.</source>
        <translation>Volte à nossa loja ou ao nosso aplicativo para selecionar o conteúdo que deseja baixar.</translation>
    </message>
    <message id="home_grid_empty_no_dl">
        <source>Your download queue is empty.</source>
        <translation>Sua fila de downloads está vazia.</translation>
    </message>
    <message id="home_grid_format">
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message id="home_grid_quality">
        <source>Quality</source>
        <translation>Qualidade</translation>
    </message>
    <message id="home_grid_size">
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message id="home_grid_status">
        <source>Status</source>
        <translation>Situação</translation>
    </message>
    <message id="home_grid_title">
        <source>Title</source>
        <translation>Título</translation>
    </message>
    <message id="home_grid_tracks">
        <source>Tracks</source>
        <translation>Faixas</translation>
    </message>
    <message id="home_pref_folder">
        <source>Download folder</source>
        <translation>Pasta de download</translation>
    </message>
    <message id="legal_notice">
        <source>Legal notice of Zembra</source>
        <translation>Aviso legal da Zembra</translation>
    </message>
    <message id="legal_url">
        <source>/us-en/legal/mentions</source>
        <translation>/pt-pt/legal/mentions</translation>
    </message>
    <message id="notenoughdiskspace">
        <source>Disk space is insufficient for this download.</source>
        <translation>Não há espaço em disco suficiente para este download.</translation>
    </message>
    <message id="notify_action_show">
        <source>Show downloads</source>
        <translation>Mostrar downloads</translation>
    </message>
    <message id="notify_album_done_title">
        <source>Album downloaded</source>
        <translation>Álbum baixado</translation>
    </message>
    <message id="notify_album_error_body">
        <source>%1 could not be downloaded completely. Open the queue to retry it.</source>
        <translation>Não foi possível baixar %1 por completo. Abra a fila para tentar novamente.</translation>
    </message>
    <message id="notify_album_error_title">
        <source>Album not downloaded</source>
        <translation>Álbum não baixado</translation>
    </message>
    <message id="notify_all_done_body">
        <source>Every album in the queue has been downloaded.</source>
        <translation>Todos os álbuns da fila foram baixados.</translation>
    </message>
    <message id="notify_all_done_errors_body">
        <source>Some albums could not be downloaded. Open the queue to retry them.</source>
        <translation>Não foi possível baixar alguns álbuns. Abra a fila para tentar novamente.</translation>
    </message>
    <message id="notify_all_done_title">
        <source>All downloads finished</source>
        <translation>Todos os downloads concluídos</translation>
    </message>
    <message id="notify_background_body">
        <source>Zembra Downloader keeps running in the panel. Click its icon to open the window again.</source>
        <translation>O Zembra Downloader continua em execução no painel. Clique no ícone para abrir a janela novamente.</translation>
    </message>
    <message id="notify_background_title">
        <source>Downloads continue in the background</source>
        <translation>Os downloads continuam em segundo plano</translation>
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
        <translation>faltam %1</translation>
    </message>
    <message id="settings_album_done_placeholder">
        <source>For example: /usr/local/bin/refresh-library</source>
        <translation>Por exemplo: /usr/local/bin/refresh-library</translation>
    </message>
    <message id="settings_album_done_subtitle">
        <source>Run after each finished album, with its folder, title and artist as arguments</source>
        <translation>Executado após cada álbum concluído, com a pasta, o título e o artista como argumentos</translation>
    </message>
    <message id="settings_album_done_title">
        <source>Command after each album</source>
        <translation>Comando após cada álbum</translation>
    </message>
    <message id="settings_application">
        <source>Application</source>
        <translation>Aplicativo</translation>
    </message>
    <message id="settings_application_link">
        <source>APPLICATION &amp; INTERFACE</source>
        <translation>APLICATIVO E INTERFACE</translation>
    </message>
    <message id="settings_audio_format_subtitle">
        <source>Select the audio format you prefer for downloading</source>
        <translation>Selecione o formato de áudio de sua preferência para downloads</translation>
    </message>
    <message id="settings_audio_format_title">
        <source>Default audio format</source>
        <translation>Formato de áudio padrão</translation>
    </message>
    <message id="settings_browse">
        <source>Browse</source>
        <translation>Procurar</translation>
    </message>
    <message id="settings_dark">
        <source>Dark</source>
        <translation>Escuro</translation>
    </message>
    <message id="settings_download">
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message id="settings_download_concurrent_downloads">
        <source>Simultaneous downloads</source>
        <translation>Downloads simultâneos</translation>
    </message>
    <message id="settings_download_link">
        <source>DOWNLOAD</source>
        <translation>DOWNLOAD</translation>
    </message>
    <message id="settings_goodies_subtitle">
        <source>Choose if you want to download content like booklets, videos, etc...</source>
        <translation>Escolha se deseja baixar conteúdos como encartes, vídeos etc.</translation>
    </message>
    <message id="settings_goodies_title">
        <source>Download album goodies</source>
        <translation>Baixar os extras do álbum</translation>
    </message>
    <message id="settings_keep_awake_subtitle">
        <source>The computer does not go to sleep on its own while downloads run</source>
        <translation>O computador não entra em suspensão sozinho enquanto houver downloads em andamento</translation>
    </message>
    <message id="settings_keep_awake_title">
        <source>Keep the computer awake while downloading</source>
        <translation>Manter o computador ativo durante os downloads</translation>
    </message>
    <message id="settings_language_subtitle">
        <source>Choose your prefered interface language</source>
        <translation>Escolha o idioma de sua preferência para a interface</translation>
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
        <translation>Rede</translation>
    </message>
    <message id="settings_network_link">
        <source>NETWORK</source>
        <translation>REDE</translation>
    </message>
    <message id="settings_notifications_subtitle">
        <source>Tell me when an album is downloaded or fails while the window is in the background</source>
        <translation>Avisar quando um álbum for baixado ou falhar enquanto a janela estiver em segundo plano</translation>
    </message>
    <message id="settings_notifications_title">
        <source>Notifications</source>
        <translation>Notificações</translation>
    </message>
    <message id="settings_open_automatically_subtitle">
        <source>Open Downloader automatically after you log into your computer</source>
        <translation>Abrir o Zembra Downloader automaticamente ao fazer login no computador</translation>
    </message>
    <message id="settings_open_automatically_title">
        <source>Open automatically</source>
        <translation>Abrir automaticamente</translation>
    </message>
    <message id="settings_seperate_files_subtitle">
        <source>Choose if you want album covers to be downloaded as separate files</source>
        <translation>Escolha se deseja baixar as capas dos álbuns como arquivos separados</translation>
    </message>
    <message id="settings_seperate_files_title">
        <source>Download album covers as separate files</source>
        <translation>Baixar as capas como arquivos separados</translation>
    </message>
    <message id="settings_simulation_subtitle">
        <source>Choose how many downloads can occur at the same time</source>
        <translation>Escolha quantos downloads podem ocorrer ao mesmo tempo</translation>
    </message>
    <message id="settings_simulation_title">
        <source>N° of simultanious downloads</source>
        <translation>Nº de downloads simultâneos</translation>
    </message>
    <message id="settings_store_location_subtitle">
        <source>Select your preferred download folder</source>
        <translation>Selecione sua pasta de download preferida</translation>
    </message>
    <message id="settings_store_location_title">
        <source>Storage location</source>
        <translation>Local de armazenamento</translation>
    </message>
    <message id="settings_system">
        <source>System</source>
        <translation>Sistema</translation>
    </message>
    <message id="settings_theme_subtitle">
        <source>Choose your prefered interface theme</source>
        <translation>Escolha o tema de sua preferência para a interface</translation>
    </message>
    <message id="settings_theme_title">
        <source>Theme</source>
        <translation>Tema</translation>
    </message>
    <message id="settings_title">
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
    <message id="sleep_inhibit_reason">
        <source>Downloading music</source>
        <translation>Baixando músicas</translation>
    </message>
    <message id="splash_desc">
        <source>We are currently analysing and preparing your request, so please be patient.</source>
        <translation>Estamos analisando e preparando sua solicitação. Por favor, aguarde.</translation>
    </message>
    <message id="splash_label">
        <source>Data synchronization...</source>
        <translation>Sincronizando dados...</translation>
    </message>
    <message id="state_adding_metadata">
        <source>Adding infos</source>
        <translation>Adicionando infos</translation>
    </message>
    <message id="state_canceled">
        <source>Canceled</source>
        <translation>Cancelado</translation>
    </message>
    <message id="state_converting">
        <source>Converting</source>
        <translation>Conversão</translation>
    </message>
    <message id="state_downloaded">
        <source>Downloaded</source>
        <translation>Baixado</translation>
    </message>
    <message id="state_downloading">
        <source>Downloading</source>
        <translation>Baixando</translation>
    </message>
    <message id="state_error">
        <source>Error</source>
        <translation>Erro</translation>
    </message>
    <message id="state_in_progress">
        <source>In progress</source>
        <translation>Em andamento</translation>
    </message>
    <message id="state_paused">
        <source>Paused</source>
        <translation>Pausado</translation>
    </message>
    <message id="state_queued">
        <source>Ready</source>
        <translation>Pronto</translation>
    </message>
    <message id="state_ready">
        <source>Finish</source>
        <translation>Concluído</translation>
    </message>
    <message id="status_icon_albums">
        <source>Albums in progress: %1</source>
        <translation>Álbuns em andamento: %1</translation>
    </message>
    <message id="status_icon_progress">
        <source>Downloaded: %1%</source>
        <translation>Baixado: %1%</translation>
    </message>
    <message id="status_icon_show">
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
    <message id="state_waiting_store">
        <source>Waiting for the store… %1</source>
        <translation>Aguardando a loja… %1</translation>
    </message>
    <message id="subtitle_add_download">
        <source>Choose the format and destination folder, then add your downloads to the queue.</source>
        <translation>Escolha o formato e a pasta de destino e, em seguida, adicione seus downloads à fila.</translation>
    </message>
    <message id="toast_albums_added">
        <source>products added</source>
        <translation>produtos adicionados</translation>
    </message>
    <message id="toast_albums_added_info">
        <source>Info</source>
        <translation>Informação</translation>
    </message>
    <message id="toast_not_link_message">
        <source>Paste or drop the zmb: link of a purchase from the Zembra store.</source>
        <translation>Cole ou arraste para cá o link zmb: de uma compra na loja Zembra.</translation>
    </message>
    <message id="toast_not_link_title">
        <source>Not a purchase link</source>
        <translation>Não é um link de compra</translation>
    </message>
    <message id="version_number">
        <source>Version number</source>
        <translation>Número da versão</translation>
    </message>
    <message id="version_title">
        <source>Version</source>
        <translation>Versão</translation>
    </message>
</context>
</TS>
