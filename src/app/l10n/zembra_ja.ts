<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name></name>
    <message id="a11y_collapse">
        <source>Hide details</source>
        <translation>詳細を隠す</translation>
    </message>
    <message id="a11y_expand">
        <source>Show details</source>
        <translation>詳細を表示</translation>
    </message>
    <message id="a11y_open_folder">
        <source>Open folder</source>
        <translation>フォルダを開く</translation>
    </message>
    <message id="a11y_remove">
        <source>Remove</source>
        <translation>削除</translation>
    </message>
    <message id="a11y_retry">
        <source>Retry</source>
        <translation>再試行</translation>
    </message>
    <message id="a11y_sort">
        <source>Sort</source>
        <translation>並べ替え</translation>
    </message>
    <message id="a11y_window_close">
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message id="a11y_window_maximize">
        <source>Maximize</source>
        <translation>最大化</translation>
    </message>
    <message id="a11y_window_minimize">
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message id="a11y_window_restore">
        <source>Restore</source>
        <translation>元のサイズに戻す</translation>
    </message>
    <message id="about_us">
        <source>ABOUT US</source>
        <translation>アプリについて</translation>
    </message>
    <message id="add_download">
        <source>Add content to download</source>
        <translation>ダウンロードするコンテンツを追加</translation>
    </message>
    <message id="awaiting_already_downloaded">
        <source>Already downloaded</source>
        <translation>ダウンロード済み</translation>
    </message>
    <message id="awaiting_download_again">
        <source>Download again</source>
        <translation>もう一度ダウンロード</translation>
    </message>
    <message id="awaiting_format_please_select">
        <source>Please select</source>
        <translation>選択してください</translation>
    </message>
    <message id="branding_title">
        <source>Zembra</source>
        <translation>Zembra</translation>
    </message>
    <message id="btn_add_to_queue">
        <source>Add to queue</source>
        <translation>キューに追加</translation>
    </message>
    <message id="btn_browse">
        <source>BROWSE</source>
        <translation>参照</translation>
    </message>
    <message id="btn_cancel">
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message id="btn_clear_queue">
        <source>Clear the queue</source>
        <translation>キューをクリア</translation>
    </message>
    <message id="btn_keep_downloading">
        <source>Keep downloading</source>
        <translation>ダウンロードを続ける</translation>
    </message>
    <message id="btn_pause_download">
        <source>Pause download</source>
        <translation>ダウンロードを一時停止</translation>
    </message>
    <message id="btn_quit">
        <source>Quit</source>
        <translation>終了</translation>
    </message>
    <message id="btn_remove_finished">
        <source>Empty downloaded content</source>
        <translation>ダウンロード済みの項目をクリア</translation>
    </message>
    <message id="btn_resume_download">
        <source>Resume download</source>
        <translation>ダウンロードを再開</translation>
    </message>
    <message id="btn_start_download">
        <source>Start download</source>
        <translation>ダウンロードを開始</translation>
    </message>
    <message id="cd_title">
        <source>CD %1</source>
        <translation>CD %1</translation>
    </message>
    <message id="copyright">
        <source>© 2026 Zembra. All rights reserved.</source>
        <translation>© 2026 Zembra. 無断転載を禁じます。</translation>
    </message>
    <message id="copyright_title">
        <source>Copyright</source>
        <translation>著作権</translation>
    </message>
    <message id="dialog_clear_queue_desc">
        <source>All albums will be removed from the download queue. Files already downloaded stay on your disk.</source>
        <translation>すべてのアルバムがダウンロードキューから削除されます。ダウンロード済みのファイルはディスクに残ります。</translation>
    </message>
    <message id="dialog_clear_queue_title">
        <source>Do you want to clear the queue ?</source>
        <translation>キューをクリアしますか？</translation>
    </message>
    <message id="dialog_folder_not_writable_desc">
        <source>The folder "%1" cannot be written. Please choose another download folder.</source>
        <translation>フォルダ「%1」に書き込めません。別のダウンロードフォルダを選択してください。</translation>
    </message>
    <message id="dialog_folder_not_writable_title">
        <source>Folder not writable</source>
        <translation>フォルダに書き込めません</translation>
    </message>
    <message id="dialog_links_unavailable_desc">
        <source>Purchase links opened while Zembra Downloader runs cannot reach it. Quit the application and start it again to receive them.</source>
        <translation>Zembra Downloader の実行中に開いた購入リンクはアプリに届きません。受け取るには、アプリを終了してから再起動してください。</translation>
    </message>
    <message id="dialog_links_unavailable_title">
        <source>Links cannot be received</source>
        <translation>リンクを受け取れません</translation>
    </message>
    <message id="dialog_new_update_desc">
        <source>A new version of the application is available. To take advantage of our new features, please click on "OK" and wait for the application to restart.</source>
        <translation>新しいバージョンのアプリケーションがあります。新機能をご利用いただくには、「OK」をクリックし、アプリケーションが再起動するまでお待ちください。</translation>
    </message>
    <message id="dialog_new_update_title">
        <source>New update available !</source>
        <translation>新しいアップデートがあります</translation>
    </message>
    <message id="dialog_quit_downloading_desc">
        <source>The downloads under way stop now. They resume where they left off the next time you start Zembra Downloader.</source>
        <translation>実行中のダウンロードは今すぐ停止します。次に Zembra Downloader を起動すると、中断したところから再開します。</translation>
    </message>
    <message id="dialog_quit_downloading_title">
        <source>Quit while downloading?</source>
        <translation>ダウンロード中に終了しますか？</translation>
    </message>
    <message id="dialog_update_cli">
        <source>A newer version is published; start the application with a window to install it.</source>
        <translation>新しいバージョンが公開されています。インストールするには、ウィンドウを表示してアプリケーションを起動してください。</translation>
    </message>
    <message id="download_error">
        <source>Download error</source>
        <translation>ダウンロードエラー</translation>
    </message>
    <message id="download_error_text">
        <source>Download of the product data failed</source>
        <translation>商品データのダウンロードに失敗しました</translation>
    </message>
    <message id="error_connect_desc">
        <source>Unable to connect to the server, please check your internet connection and retry.</source>
        <translation>サーバーに接続できません。インターネット接続を確認して、もう一度お試しください。</translation>
    </message>
    <message id="error_connect_title">
        <source>Connection error</source>
        <translation>接続エラー</translation>
    </message>
    <message id="first_launch_select_audio_format_item_settings">
        <source>Choose your format</source>
        <translation>フォーマットを選択</translation>
    </message>
    <message id="first_launch_select_audio_format_message">
        <source>Please choose an audio format in order to continue</source>
        <translation>続行するにはオーディオフォーマットを選択してください</translation>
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
        <translation>CD品質</translation>
    </message>
    <message id="format_flac">
        <source>FLAC</source>
        <translation>FLAC (推奨)</translation>
    </message>
    <message id="format_flac_cd">
        <source>FLAC</source>
        <translation>FLAC</translation>
    </message>
    <message id="format_lossless">
        <source>Lossless</source>
        <translation>可逆圧縮</translation>
    </message>
    <message id="format_lossy">
        <source>Lossy</source>
        <translation>非可逆圧縮</translation>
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
        <translation>ダウンロードするコンテンツの管理</translation>
    </message>
    <message id="home_dl_queue_desc">
        <source>Manage and track the progress of your downloads</source>
        <translation>ダウンロードの管理と進行状況の確認</translation>
    </message>
    <message id="home_dl_queue_title">
        <source>Download Queue</source>
        <translation>ダウンロードキュー</translation>
    </message>
    <message id="home_grid_empty_go_to_shop">
        <source>Please go back to our Shop or Application to select content to download.</source>
        <translation>ストアまたはアプリに戻り、ダウンロードするコンテンツを選択してください。</translation>
    </message>
    <message id="home_grid_empty_no_dl">
        <source>Your download queue is empty.</source>
        <translation>ダウンロードキューは空です。</translation>
    </message>
    <message id="home_grid_format">
        <source>Format</source>
        <translation>フォーマット</translation>
    </message>
    <message id="home_grid_quality">
        <source>Quality</source>
        <translation>音質</translation>
    </message>
    <message id="home_grid_size">
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message id="home_grid_status">
        <source>Status</source>
        <translation>ステータス</translation>
    </message>
    <message id="home_grid_title">
        <source>Title</source>
        <translation>タイトル</translation>
    </message>
    <message id="home_grid_tracks">
        <source>Tracks</source>
        <translation>トラック</translation>
    </message>
    <message id="home_pref_folder">
        <source>Download folder</source>
        <translation>ダウンロードフォルダ</translation>
    </message>
    <message id="legal_notice">
        <source>Legal notice of Zembra</source>
        <translation>Zembra の法的情報</translation>
    </message>
    <message id="legal_url">
        <source>/us-en/legal/mentions</source>
        <translation>/jp-ja/legal/mentions</translation>
    </message>
    <message id="notenoughdiskspace">
        <source>Disk space is insufficient for this download.</source>
        <translation>このダウンロードに必要なディスク容量が不足しています。</translation>
    </message>
    <message id="notify_action_show">
        <source>Show downloads</source>
        <translation>ダウンロードを表示</translation>
    </message>
    <message id="notify_album_done_title">
        <source>Album downloaded</source>
        <translation>アルバムをダウンロードしました</translation>
    </message>
    <message id="notify_album_error_body">
        <source>%1 could not be downloaded completely. Open the queue to retry it.</source>
        <translation>%1 を完全にはダウンロードできませんでした。キューを開いて再試行してください。</translation>
    </message>
    <message id="notify_album_error_title">
        <source>Album not downloaded</source>
        <translation>アルバムをダウンロードできませんでした</translation>
    </message>
    <message id="notify_all_done_body">
        <source>Every album in the queue has been downloaded.</source>
        <translation>キュー内のすべてのアルバムをダウンロードしました。</translation>
    </message>
    <message id="notify_all_done_errors_body">
        <source>Some albums could not be downloaded. Open the queue to retry them.</source>
        <translation>一部のアルバムをダウンロードできませんでした。キューを開いて再試行してください。</translation>
    </message>
    <message id="notify_all_done_title">
        <source>All downloads finished</source>
        <translation>すべてのダウンロードが完了しました</translation>
    </message>
    <message id="notify_background_body">
        <source>Zembra Downloader keeps running in the panel. Click its icon to open the window again.</source>
        <translation>Zembra Downloader はパネルで実行を続けます。アイコンをクリックするとウィンドウが再び開きます。</translation>
    </message>
    <message id="notify_background_title">
        <source>Downloads continue in the background</source>
        <translation>ダウンロードはバックグラウンドで続行されます</translation>
    </message>
    <message id="ok">
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message id="queue_speed">
        <source>%1/s</source>
        <translation>%1/秒</translation>
    </message>
    <message id="queue_time_left">
        <source>%1 left</source>
        <translation>残り %1</translation>
    </message>
    <message id="settings_album_done_placeholder">
        <source>For example: /usr/local/bin/refresh-library</source>
        <translation>例: /usr/local/bin/refresh-library</translation>
    </message>
    <message id="settings_album_done_subtitle">
        <source>Run after each finished album, with its folder, title and artist as arguments</source>
        <translation>アルバムの完了ごとに、フォルダー・タイトル・アーティストを引数として実行します</translation>
    </message>
    <message id="settings_album_done_title">
        <source>Command after each album</source>
        <translation>アルバム完了後のコマンド</translation>
    </message>
    <message id="settings_application">
        <source>Application</source>
        <translation>アプリケーション</translation>
    </message>
    <message id="settings_application_link">
        <source>APPLICATION &amp; INTERFACE</source>
        <translation>アプリケーションとインターフェース</translation>
    </message>
    <message id="settings_audio_format_subtitle">
        <source>Select the audio format you prefer for downloading</source>
        <translation>ダウンロードに使用するオーディオフォーマットを選択してください</translation>
    </message>
    <message id="settings_audio_format_title">
        <source>Default audio format</source>
        <translation>デフォルトのオーディオフォーマット</translation>
    </message>
    <message id="settings_browse">
        <source>Browse</source>
        <translation>参照</translation>
    </message>
    <message id="settings_dark">
        <source>Dark</source>
        <translation>ダーク</translation>
    </message>
    <message id="settings_download">
        <source>Download</source>
        <translation>ダウンロード</translation>
    </message>
    <message id="settings_download_concurrent_downloads">
        <source>Simultaneous downloads</source>
        <translation>同時ダウンロード数</translation>
    </message>
    <message id="settings_download_link">
        <source>DOWNLOAD</source>
        <translation>ダウンロード</translation>
    </message>
    <message id="settings_goodies_subtitle">
        <source>Choose if you want to download content like booklets, videos, etc...</source>
        <translation>ブックレットや動画などのコンテンツをダウンロードするかどうかを選択します</translation>
    </message>
    <message id="settings_goodies_title">
        <source>Download album goodies</source>
        <translation>アルバムの特典をダウンロード</translation>
    </message>
    <message id="settings_keep_awake_subtitle">
        <source>The computer does not go to sleep on its own while downloads run</source>
        <translation>ダウンロード中はコンピューターが自動的にスリープしません</translation>
    </message>
    <message id="settings_keep_awake_title">
        <source>Keep the computer awake while downloading</source>
        <translation>ダウンロード中はスリープしない</translation>
    </message>
    <message id="settings_language_subtitle">
        <source>Choose your prefered interface language</source>
        <translation>表示言語を選択してください</translation>
    </message>
    <message id="settings_language_title">
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message id="settings_light">
        <source>Light</source>
        <translation>ライト</translation>
    </message>
    <message id="settings_network">
        <source>Network</source>
        <translation>ネットワーク</translation>
    </message>
    <message id="settings_network_link">
        <source>NETWORK</source>
        <translation>ネットワーク</translation>
    </message>
    <message id="settings_notifications_subtitle">
        <source>Tell me when an album is downloaded or fails while the window is in the background</source>
        <translation>ウィンドウがバックグラウンドにあるときに、アルバムのダウンロード完了や失敗を通知します</translation>
    </message>
    <message id="settings_notifications_title">
        <source>Notifications</source>
        <translation>通知</translation>
    </message>
    <message id="settings_open_automatically_subtitle">
        <source>Open Downloader automatically after you log into your computer</source>
        <translation>コンピューターへのログイン時に Zembra Downloader を自動的に起動します</translation>
    </message>
    <message id="settings_open_automatically_title">
        <source>Open automatically</source>
        <translation>自動的に起動</translation>
    </message>
    <message id="settings_seperate_files_subtitle">
        <source>Choose if you want album covers to be downloaded as separate files</source>
        <translation>アルバムのジャケット画像を別ファイルとしてダウンロードするかどうかを選択します</translation>
    </message>
    <message id="settings_seperate_files_title">
        <source>Download album covers as separate files</source>
        <translation>ジャケット画像を別ファイルでダウンロード</translation>
    </message>
    <message id="settings_simulation_subtitle">
        <source>Choose how many downloads can occur at the same time</source>
        <translation>同時に実行できるダウンロードの数を選択します</translation>
    </message>
    <message id="settings_simulation_title">
        <source>N° of simultanious downloads</source>
        <translation>同時ダウンロード数</translation>
    </message>
    <message id="settings_store_location_subtitle">
        <source>Select your preferred download folder</source>
        <translation>ダウンロード先のフォルダを選択してください</translation>
    </message>
    <message id="settings_store_location_title">
        <source>Storage location</source>
        <translation>保存先</translation>
    </message>
    <message id="settings_system">
        <source>System</source>
        <translation>システム</translation>
    </message>
    <message id="settings_theme_subtitle">
        <source>Choose your prefered interface theme</source>
        <translation>表示テーマを選択してください</translation>
    </message>
    <message id="settings_theme_title">
        <source>Theme</source>
        <translation>テーマ</translation>
    </message>
    <message id="settings_title">
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message id="sleep_inhibit_reason">
        <source>Downloading music</source>
        <translation>音楽をダウンロード中</translation>
    </message>
    <message id="splash_desc">
        <source>We are currently analysing and preparing your request, so please be patient.</source>
        <translation>リクエストを分析・準備しています。しばらくお待ちください。</translation>
    </message>
    <message id="splash_label">
        <source>Data synchronization...</source>
        <translation>データを同期しています...</translation>
    </message>
    <message id="state_adding_metadata">
        <source>Adding infos</source>
        <translation>情報を追加中</translation>
    </message>
    <message id="state_canceled">
        <source>Canceled</source>
        <translation>キャンセル済み</translation>
    </message>
    <message id="state_converting">
        <source>Converting</source>
        <translation>変換中</translation>
    </message>
    <message id="state_downloaded">
        <source>Downloaded</source>
        <translation>ダウンロード済み</translation>
    </message>
    <message id="state_downloading">
        <source>Downloading</source>
        <translation>ダウンロード中</translation>
    </message>
    <message id="state_error">
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message id="state_in_progress">
        <source>In progress</source>
        <translation>処理中</translation>
    </message>
    <message id="state_paused">
        <source>Paused</source>
        <translation>一時停止中</translation>
    </message>
    <message id="state_queued">
        <source>Ready</source>
        <translation>準備完了</translation>
    </message>
    <message id="state_ready">
        <source>Finish</source>
        <translation>完了</translation>
    </message>
    <message id="state_waiting_store">
        <source>Waiting for the store… %1</source>
        <translation>ストアの応答待ち… %1</translation>
    </message>
    <message id="status_icon_albums">
        <source>Albums in progress: %1</source>
        <translation>処理中のアルバム: %1</translation>
    </message>
    <message id="status_icon_progress">
        <source>Downloaded: %1%</source>
        <translation>ダウンロード済み: %1%</translation>
    </message>
    <message id="status_icon_show">
        <source>Show</source>
        <translation>表示</translation>
    </message>
    <message id="subtitle_add_download">
        <source>Choose the format and destination folder, then add your downloads to the queue.</source>
        <translation>フォーマットと保存先フォルダを選択してから、ダウンロードをキューに追加してください。</translation>
    </message>
    <message id="toast_albums_added">
        <source>products added</source>
        <translation>件の商品を追加しました</translation>
    </message>
    <message id="toast_albums_added_info">
        <source>Info</source>
        <translation>お知らせ</translation>
    </message>
    <message id="toast_not_link_message">
        <source>Paste or drop the zmb: link of a purchase from the Zembra store.</source>
        <translation>Zembra ストアでの購入の zmb: リンクを貼り付けるか、ここにドロップしてください。</translation>
    </message>
    <message id="toast_not_link_title">
        <source>Not a purchase link</source>
        <translation>購入リンクではありません</translation>
    </message>
    <message id="version_number">
        <source>Version number</source>
        <translation>バージョン番号</translation>
    </message>
    <message id="version_title">
        <source>Version</source>
        <translation>バージョン</translation>
    </message>
</context>
</TS>
