object ButtonsTestForm: TButtonsTestForm
  Left = 0
  Top = 0
  BorderStyle = bsDialog
  Caption = 'Buttons'
  ClientHeight = 300
  ClientWidth = 400
  object Panel1: TPanel
    Left = 8
    Top = 8
    Width = 200
    Height = 120
    BevelInner = bvLowered
    BevelWidth = 2
    BorderWidth = 3
    Caption = ''
    Color = clRed
    object Label1: TLabel
      Left = 10
      Top = 10
      Width = 40
      Height = 13
      Caption = '&Name'
      FocusControl = Edit1
      Layout = tlCenter
    end
    object Edit1: TEdit
      Left = 60
      Top = 8
      Width = 100
      Height = 21
      TabOrder = 0
    end
  end
  object GroupBox1: TGroupBox
    Left = 216
    Top = 8
    Width = 176
    Height = 80
    Caption = 'Language'
    TabOrder = 1
    object RadioButton1: TRadioButton
      Left = 8
      Top = 20
      Width = 100
      Height = 17
      Caption = 'One'
      TabOrder = 0
      OnClick = RadioButton1Click
    end
    object RadioButton2: TRadioButton
      Left = 8
      Top = 44
      Width = 100
      Height = 17
      Alignment = taLeftJustify
      Caption = 'Two'
      Checked = True
      TabOrder = 1
    end
  end
  object CheckBox1: TCheckBox
    Left = 216
    Top = 96
    Width = 120
    Height = 17
    AllowGrayed = True
    Caption = 'Grayed'
    State = cbGrayed
    TabOrder = 2
  end
  object Button1: TButton
    Left = 8
    Top = 136
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Close'
    ModalResult = 2
    TabOrder = 3
  end
  object BitBtn1: TBitBtn
    Left = 96
    Top = 136
    Width = 75
    Height = 25
    Kind = bkOK
    TabOrder = 4
  end
  object SpeedButton1: TSpeedButton
    Left = 184
    Top = 136
    Width = 23
    Height = 22
    AllowAllUp = True
    GroupIndex = 3
    Down = True
    Flat = True
  end
  object RadioGroup1: TRadioGroup
    Left = 216
    Top = 120
    Width = 176
    Height = 100
    Caption = 'Mode'
    Columns = 2
    ItemIndex = 1
    Items.Strings = (
      'A'
      'B'
      'C')
    TabOrder = 5
  end
  object Shape1: TShape
    Left = 8
    Top = 176
    Width = 40
    Height = 30
    Brush.Color = clBlue
    Pen.Width = 2
    Shape = stRoundRect
  end
  object Bevel1: TBevel
    Left = 56
    Top = 176
    Width = 100
    Height = 2
    Shape = bsTopLine
    Style = bsRaised
  end
  object Image1: TImage
    Left = 160
    Top = 176
    Width = 40
    Height = 40
    Center = True
    Proportional = True
  end
end
